// Compute passes: a shader compiled at run time reads what the pass names and writes
// its storage images, chained passes see each other's writes, and no storage or
// texture slot stays bound after a pass, even one that fails.
#include "media/MediaGpuFixture.h"

#include <cstring>
#include <string>

#include "foundation/Exception.h"
#include "media/ComputePass.h"
#include "media/ComputeShader.h"
#include "media/ConstantBuffer.h"
#include "platform/gpu/Context.h"
#include "support/GpuPixels.h"

namespace {

// Each thread writes one pixel: the texture at t0 times the scale of b0, plus the
// pixel the storage image held, so a dispatch over part of the image shows.
constexpr const char* scaleAdd = R"(
Texture2D source : register(t0);
RWTexture2D<float4> target : register(u0);
cbuffer Constants : register(b0) { float4 scale; };
[numthreads(2, 2, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    target[id.xy] = source.Load(int3(id.xy, 0)) * scale + target[id.xy];
}
)";

class ComputePassTest : public MediaTest::MediaGpuFixture {
protected:
    void SetUp() override
    {
        MediaGpuFixture::SetUp();
        if (IsSkipped())
            return;
        shader.compileFromMemory("scale-add", scaleAdd, "main");
        const float s[4] = { 0.5f, 0.5f, 0.5f, 0.5f };
        std::memcpy(scale.data.data(), s, sizeof s);
    }

    void expectUnbound(const Media::ComputePass& pass, const std::string& name)
    {
        Platform::Gpu::Context& gpu = service().context();
        for (const auto& binding : pass.textures)
            EXPECT_FALSE(gpu.texture(binding.slot)) << name << ": texture slot " << binding.slot;
    }

    Media::ComputeShader shader;
    Media::ConstantBuffer scale { 16 };
};

TEST_F(ComputePassTest, DispatchWritesTheGroupsItCoversAndUnbinds)
{
    const TestSupport::Rgba source { 0.5f, 0.25f, 1.0f, 1.0f };
    const TestSupport::Rgba base { 0.125f, 0.125f, 0.125f, 0.125f };
    const TestSupport::Rgba added { 0.375f, 0.25f, 0.625f, 0.625f };
    struct Case {
        const char* name;
        uint32_t groupsX, groupsY;
        // Pixels x < coveredX and y < coveredY are written.
        uint32_t coveredX, coveredY;
    };
    const Case cases[] = {
        { "whole image", 2, 2, 4, 4 },
        { "left half", 1, 2, 2, 4 },
        { "top half", 2, 1, 4, 2 },
        { "no groups runs nothing", 0, 2, 0, 0 },
    };
    const auto picture = image(4, 4, source);
    for (const Case& c : cases) {
        const auto target = image(4, 4, base);
        const Media::ComputePass pass {
            .place = c.name,
            .shader = &shader,
            .storage = { { 0, target } },
            .textures = { { 0, picture } },
            .constants = { { 0, &scale } },
            .groupsX = c.groupsX,
            .groupsY = c.groupsY,
        };
        Media::runComputePass(pass);
        expectUnbound(pass, c.name);
        std::vector<TestSupport::Rgba> expected;
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                expected.push_back(x < c.coveredX && y < c.coveredY ? added : base);
        EXPECT_TRUE(TestSupport::imageMatches(c.name, TestSupport::readImage(target), expected, 1.0f / 1024));
    }
}

TEST_F(ComputePassTest, ChainedPassesSeeEachOthersWrites)
{
    // The first pass's output is the second's texture: the second must read what the
    // first wrote, not what the image held before.
    const auto picture = image(4, 4, { 0.5f, 0.5f, 0.5f, 0.5f });
    const auto middle = image(4, 4, { 0, 0, 0, 0 });
    const auto last = image(4, 4, { 0, 0, 0, 0 });
    Media::runComputePass({ .shader = &shader,
        .storage = { { 0, middle } },
        .textures = { { 0, picture } },
        .constants = { { 0, &scale } },
        .groupsX = 2,
        .groupsY = 2 });
    Media::runComputePass({ .shader = &shader,
        .storage = { { 0, last } },
        .textures = { { 0, middle } },
        .boundConstants = { { 0, &scale } },
        .groupsX = 2,
        .groupsY = 2 });
    EXPECT_TRUE(TestSupport::imageMatches(
        "chained", last, TestSupport::uniform({ 0.125f, 0.125f, 0.125f, 0.125f }), 1.0f / 1024));
}

TEST_F(ComputePassTest, FailureNamesThePlaceAndLeavesNothingBound)
{
    // An image made without storage access cannot be written by a compute shader.
    auto plain = Platform::Gpu::Texture::create({ 4, 4, Platform::Gpu::Format::RGBA16F, true, false });
    const auto picture = image(4, 4, { 1, 1, 1, 1 });
    const Media::ComputePass pass {
        .place = "ComputePassTest::failure",
        .shader = &shader,
        .storage = { { 0, plain } },
        .textures = { { 0, picture } },
        .constants = { { 0, &scale } },
        .groupsX = 2,
        .groupsY = 2,
    };
    try {
        Media::runComputePass(pass);
        FAIL() << "a storage image without storage access was accepted";
    } catch (const System::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("ComputePassTest::failure"), std::string::npos) << error.what();
    }
    expectUnbound(pass, "failure");
}

} // namespace
