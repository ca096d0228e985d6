// Draw passes: what a pass names reaches its draw, whatever its geometry, and no
// target or texture slot it bound stays bound after it.
#include "media/MediaGpuFixture.h"

#include <cstring>
#include <functional>

#include "media/ConstantBuffer.h"
#include "media/DrawPass.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/ContextProbe.h"
#include "support/GpuPixels.h"

namespace {

// Runs a table of draw passes through runDrawPass and checks, for each case, which bindings remain
// on the context and which pixels reached the target. A case is a function that fills in a fresh
// pass, while the loop supplies the name and the target, so cases differ just in what they name.
// They share the fixture's context and its shader, blend, sampler and rasterizer objects, so a
// binding left behind by one pass could otherwise leak into the next.
class DrawPassTest : public MediaTest::MediaGpuFixture { };

TEST_F(DrawPassTest, EveryGeometryDrawsWhatThePassNamesAndUnbindsIt)
{
    // The source and fill colours differ from each other and from the zeroed target in every
    // channel, so neither a missing draw nor a draw with the wrong input can match.
    const TestSupport::Rgba source { 0.25f, 0.5f, 0.125f, 0.5f };
    const TestSupport::Rgba fill { 0.1f, 0.2f, 0.3f, 0.4f };
    const auto picture = image(4, 4, source);
    Media::ConstantBuffer colour(16);
    const float fillValues[4] = { fill.r, fill.g, fill.b, fill.a };
    // The four floats take 16 bytes, the number the buffer was made with. The test writes just
    // this CPU copy and leaves the upload to the pass.
    std::memcpy(colour.data.data(), fillValues, sizeof fillValues);

    struct Case {
        const char* name;
        std::function<void(Media::DrawPass&)> shape;
        TestSupport::Rgba expected;
    };
    const Case cases[] = {
        { "pixel shader alone over the target",
            [&](Media::DrawPass& pass) {
                pass.textures = { { 0, picture } };
                pass.pixelShader = &set().copy;
            },
            source },
        { "constants uploaded from their CPU copy",
            [&](Media::DrawPass& pass) {
                pass.constants = { { 0, &colour } };
                pass.pixelShader = &set().fillColor;
            },
            fill },
        { "vertices through a program pair",
            [&](Media::DrawPass& pass) {
                pass.textures = { { 0, picture } };
                pass.blend = blendList().get(4);
                pass.rasterizer = rasterizerList().get(0);
                pass.vertices = &set().fullScreenQuad;
                pass.vertexProgram = &set().fullScreenProgram;
                pass.pixelShader = &set().copy;
            },
            source },
        { "sampled texture through the textured program",
            [&](Media::DrawPass& pass) {
                pass.textures = { { 0, picture } };
                pass.sampler = samplerList().get(1);
                pass.blend = blendList().get(4);
                pass.rasterizer = rasterizerList().get(0);
                pass.vertices = &set().fullScreenQuadUv;
                pass.vertexProgram = &set().fullScreenProgramUv;
                pass.pixelShader = &set().sampledCopy;
            },
            source },
    };
    for (const Case& c : cases) {
        // A new zeroed target for each case keeps an earlier case's pixels from satisfying this
        // one.
        const auto target = image(4, 4, { 0, 0, 0, 0 });
        Media::DrawPass pass;
        pass.place = c.name;
        pass.target = target;
        c.shape(pass);
        Media::runDrawPass(pass);

        Platform::Gpu::Context& gpu = service().context();
        EXPECT_EQ(Platform::Gpu::ContextProbe::renderTargetCount(gpu), 0) << c.name;
        // The loop covers the slots the case itself filled. The constants case names no texture,
        // so for it the render target count and the pixels are the whole check.
        for (const auto& binding : pass.textures)
            EXPECT_FALSE(gpu.texture(binding.slot)) << c.name << ": slot " << binding.slot;
        EXPECT_TRUE(TestSupport::imageMatches(c.name, target, TestSupport::uniform(c.expected), 1.0f / 1024));
    }
}

} // namespace
