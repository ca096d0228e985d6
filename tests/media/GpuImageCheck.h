// GPU test helpers: skip without a device, read textures back as floats, compare with
// expected pixels within a tolerance and write the actual image when they differ.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/Direct3DService.h"
#include "media/ImageBuffer.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"

namespace Platform::Gpu {
class Texture;
}

namespace TestSupport {

using Pixel = std::array<float, 4>;

// Skips the calling test when there is no GPU device on this machine.
#define VETREL2_REQUIRE_GPU()                                                                                          \
    do {                                                                                                               \
        std::string reason;                                                                                            \
        if (!TestSupport::gpuAvailable(reason))                                                                        \
            GTEST_SKIP() << "no GPU device: " << reason;                                                               \
    } while (false)

bool gpuAvailable(std::string& reason);

// The texture's pixels as floats, row by row (8-bit formats scaled to 0 … 1; one-
// and two-channel formats fill the remaining channels with 0).
std::vector<Pixel> readPixels(const std::shared_ptr<Platform::Gpu::Texture>& texture);

// Compares every pixel with expected (width × height, row by row). On a difference
// beyond tolerance it writes the actual image as <name>-actual.png into the test
// output folder and names it in the failure.
::testing::AssertionResult imageNear(const std::vector<Pixel>& actual, const std::vector<Pixel>& expected,
    uint32_t width, uint32_t height, float tolerance, const std::string& name);

float halfToFloat(uint16_t half);
uint16_t floatToHalf(float value);

// A working-format (R16G16B16A16_FLOAT) image buffer holding the pixels (w × h, row by row).
std::shared_ptr<Media::ImageBuffer> workingImage(const std::vector<Pixel>& pixels, uint32_t width, uint32_t height);

// A test of the media back end on the GPU: skipped without a device; otherwise the
// services the buffers draw with live for the test, configured as system.conf ships
// (working format R16G16B16A16_FLOAT, masks A8, BT.601 and BT.709 colour tables).
class GpuMediaTest : public ::testing::Test {
public:
    struct Services {
        explicit Services(bool withShaderSet);
        ~Services();
        System::IniFile systemConf;
        std::unique_ptr<System::Singleton<Media::Direct3DService>::Hold> direct3D;
        std::unique_ptr<System::Singleton<Shader::SamplerStateList>::Hold> samplers;
        std::unique_ptr<System::Singleton<Shader::BlendStateList>::Hold> blends;
        std::unique_ptr<System::Singleton<Shader::RasterizerStateList>::Hold> rasterizers;
        std::unique_ptr<System::Singleton<Shader::ShaderSet>::Hold> shaderSet;
    };

protected:
    void SetUp() override;
    // Tests that draw with the shared shader set say so.
    virtual bool needsShaderSet() const { return false; }
    std::unique_ptr<Services> services;
};

} // namespace TestSupport
