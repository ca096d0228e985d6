// A test of the media back end on the GPU, and working-format images for it.
#pragma once

#include <cstdint>
#include <memory>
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
#include "support/GpuPixels.h"
#include "support/GpuSkip.h"

namespace TestSupport {

// A working-format (R16G16B16A16_FLOAT) image buffer holding the pixels (w × h, row by row).
std::shared_ptr<Media::ImageBuffer> workingImage(const std::vector<Pixel>& pixels, uint32_t width, uint32_t height);

// Skipped without a device; otherwise the services the buffers draw with live for the
// test, configured as system.conf ships (working format R16G16B16A16_FLOAT, masks A8,
// BT.601 and BT.709 colour tables).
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
