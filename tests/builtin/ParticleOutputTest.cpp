// The particle output: particle positions, sizes and alphas of a fixed project checked
// against values worked out by hand from the emission formulas, the emission window
// (rate, lifetime, end adjustment, the per-frame limit), the key that tells objects
// apart, and one frame drawn on the GPU.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "builtin/output/ParticleOutput.h"
#include "effect/context/VideoContext.h"
#include "effect/movement/MovementList.h"
#include "media/GpuMediaTest.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/VertexListTypes.h"

namespace {

using Corners = std::array<std::array<float, 2>, 4>;

// A 20 × 10 source quad centred on the origin.
std::shared_ptr<Media::VertexListQuadPosUv> sourceQuad()
{
    auto quad = std::make_shared<Media::VertexListQuadPosUv>();
    quad->vertices = { { -10, -5, 0, 0, 0, 1, 0 }, { 10, -5, 0, 1, 0, 1, 0 }, { 10, 5, 0, 1, 1, 1, 0 },
        { -10, 5, 0, 0, 1, 1, 0 } };
    return quad;
}

struct Emitter {
    Effect::ParticleOutput particles;
    Effect::ObjectFrames frames;
    Effect::VideoContext context;

    Emitter(int layer, int start, int end)
    {
        frames.start = start;
        frames.end = end;
        context.object = &frames;
        context.layerIndex = layer;
        context.sceneRate = 30;
        context.sceneScale = 1;
        context.time = start;
    }

    // The particles at a frame, four vertices each, newest first.
    std::vector<Media::XYZ_UV> at(double frame)
    {
        context.time = frame;
        context.frame = static_cast<int>(frame);
        const auto list = particles.buildParticles(context, *sourceQuad());
        if (!list)
            return {};
        return dynamic_cast<Media::VertexListQuadPosUv&>(*list).vertices;
    }
};

void expectParticle(const std::vector<Media::XYZ_UV>& vertices, size_t index, const Corners& corners, float alpha)
{
    ASSERT_GE(vertices.size(), index * 4 + 4);
    for (size_t c = 0; c < 4; ++c) {
        const Media::XYZ_UV& v = vertices[index * 4 + c];
        SCOPED_TRACE(testing::Message() << "particle " << index << " corner " << c);
        EXPECT_NEAR(v.x, corners[c][0], 2e-3f);
        EXPECT_NEAR(v.y, corners[c][1], 2e-3f);
        EXPECT_FLOAT_EQ(v.z, 0);
        EXPECT_FLOAT_EQ(v.alpha, alpha);
    }
}

// Layer index 3, first frame 120, 30 fps, 10 particles a second: at frame 144 (0.8 s)
// particles 8, 7 and 6 are 0, 0.1 and 0.2 s old. The expected corners come from the
// emission formulas worked out by hand: the direction takes the first random number of
// each particle (0.20387497, 0.62549424, 0.86780101 for n = 8, 7, 6 with the key
// (3 << 16) ^ 120), the distance 400 a, the drop 200 a² / 2, the size 150 - 100 a percent,
// the turn 0.5 × 360 a degrees and the transparency 20 + 100 a percent.
TEST(ParticleOutput, FirstParticlesOfAFixedProjectMatchTheFormulas)
{
    Emitter e(3, 120, 419);
    e.particles.rate.setValue(10, 0);
    e.particles.x.setValue(50, 0);
    e.particles.y.setValue(-20, 0);
    e.particles.gravity.setValue(200, 0);
    e.particles.rotationSpeed.setValue(0.5, 0);
    e.particles.zoom.setValue(150, 0);
    e.particles.zoomSpeed.setValue(-100, 0);
    e.particles.transparency.setValue(20, 0);
    e.particles.transparencySpeed.setValue(100, 0);

    const auto vertices = e.at(144);
    // Particle 0, 0.8 s old, has faded to 100 % and is gone.
    ASSERT_EQ(vertices.size(), 8u * 4);
    expectParticle(vertices, 0, { { { 35, -27.5f }, { 65, -27.5f }, { 65, -12.5f }, { 35, -12.5f } } }, 0.8f);
    expectParticle(vertices, 1,
        { { { 36.2219f, 9.9300f }, { 62.8515f, 18.5825f }, { 58.5252f, 31.8973f }, { 31.8956f, 23.2448f } } }, 0.7f);
    expectParticle(vertices, 2,
        { { { 27.9920f, 49.6213f }, { 49.0265f, 64.9037f }, { 41.3853f, 75.4209f }, { 20.3508f, 60.1385f } } }, 0.6f);
    // The texture coordinates travel unchanged.
    EXPECT_FLOAT_EQ(vertices[6].u, 1);
    EXPECT_FLOAT_EQ(vertices[6].v, 1);

    // Any frame renders the same on its own and at every rendering.
    const auto again = e.at(144);
    ASSERT_EQ(again.size(), vertices.size());
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i].x, vertices[i].x);
}

TEST(ParticleOutput, TheKeyOfLayerAndStartFrameChangesThePattern)
{
    const auto firstMovingX = [](int layer, int start) {
        Emitter e(layer, start, start + 299);
        e.particles.rate.setValue(10, 0);
        return e.at(start + 24)[4].x;
    };
    const float reference = firstMovingX(3, 120);
    EXPECT_EQ(firstMovingX(3, 120), reference);
    EXPECT_NE(firstMovingX(4, 120), reference);
    EXPECT_NE(firstMovingX(3, 121), reference);
}

TEST(ParticleOutput, EmissionWindow)
{
    struct Case {
        const char* name;
        double rate, lifetime, endAdjust;
        int end;
        double frame;
        size_t particles;
    };
    const Case cases[] = {
        { "rate 0 draws nothing", 0, 0, 0, 299, 90, 0 },
        { "the first frame holds particle 0", 20, 0, 0, 299, 0, 1 },
        // 2 s of a 10-a-second stream: ages 0, 0.1, … 2.0.
        { "a lifetime of 2 s keeps about 20", 10, 2, 0, 299, 150, 21 },
        { "a lifetime keeps its count later on", 10, 2, 0, 299, 240, 21 },
        // 5 s object, emission ends 1 s early: particles 0 … 40 only, still flying at 4.5 s.
        { "the end adjustment stops emission", 10, 0, 1, 149, 135, 41 },
        { "at most 10000 a frame", 500, 0, 0, 2999, 900, 10000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Emitter e(0, 0, c.end);
        e.particles.rate.setValue(c.rate, 0);
        e.particles.lifetime.setValue(c.lifetime, 0);
        e.particles.endAdjust.setValue(c.endAdjust, 0);
        EXPECT_EQ(e.at(c.frame).size(), c.particles * 4);
    }
    // Particles past the end adjustment keep flying: the newest left 0.5 s ago.
    Emitter e(0, 0, 149);
    e.particles.rate.setValue(10, 0);
    e.particles.spread.setValue(0, 0);
    e.particles.endAdjust.setValue(1, 0);
    EXPECT_NEAR(e.at(135)[0].y, 400 * 0.5f - 5, 1e-3f);
}

TEST(ParticleOutput, FadingAndShrinkingRemoveParticles)
{
    struct Case {
        const char* name;
        double transparency, transparencySpeed, zoom, zoomSpeed;
        size_t particles; // at 1 s, 10 a second: ages 0 … 1
        float oldestAlpha;
    };
    const Case cases[] = {
        { "reaching 100 % transparency removes", 50, 100, 100, 0, 5, 0.1f },
        { "a negative transparency gives alpha 1", 0, -50, 100, 0, 11, 1 },
        { "shrinking to 0 removes", 0, 0, 50, -100, 5, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Emitter e(0, 0, 299);
        e.particles.rate.setValue(10, 0);
        e.particles.transparency.setValue(c.transparency, 0);
        e.particles.transparencySpeed.setValue(c.transparencySpeed, 0);
        e.particles.zoom.setValue(c.zoom, 0);
        e.particles.zoomSpeed.setValue(c.zoomSpeed, 0);
        const auto vertices = e.at(30);
        ASSERT_EQ(vertices.size(), c.particles * 4);
        EXPECT_NEAR(vertices.back().alpha, c.oldestAlpha, 1e-5f);
    }
}

// An emitter moving right at 30 px a second: particles emitted relative to the movement
// fly against it, and the emission point is the position at each particle's emission.
TEST(ParticleOutput, DirectionAlongTheMovement)
{
    Emitter e(0, 0, 300);
    e.particles.rate.setValue(10, 0);
    e.particles.spread.setValue(0, 0);
    e.particles.x.movement = Effect::MovementList::find(L"直線移動");
    e.particles.x.resizeValues(2);
    e.particles.x.setValue(0, 0);
    e.particles.x.setValue(300, 1);

    // Without the option the particle flies down (direction 0) from X at its emission:
    // particle 9 left at 0.9 s (X 27) and is 0.1 s old at frame 30.
    auto vertices = e.at(30);
    ASSERT_GE(vertices.size(), 8u);
    EXPECT_NEAR(vertices[4].x, 27 - 10, 1e-3f);
    EXPECT_NEAR(vertices[4].y, 40 - 5, 1e-3f);

    e.particles.directionAlongPath.value = 1;
    vertices = e.at(30);
    EXPECT_NEAR(vertices[4].x, 27 - 40 - 10, 1e-3f);
    EXPECT_NEAR(vertices[4].y, -5, 1e-3f);
    // Direction 90 turns the particle and its flight a quarter about +z: the corner
    // (-10, -5) plus the flight (-40, 0) becomes (5, -50).
    e.particles.direction.setValue(90, 0);
    vertices = e.at(30);
    EXPECT_NEAR(vertices[4].x, 27 + 5, 1e-3f);
    EXPECT_NEAR(vertices[4].y, -50, 1e-3f);
}

class ParticleOutputGpuTest : public TestSupport::GpuMediaTest {
protected:
    bool needsShaderSet() const override { return true; }
};

// At the first frame one particle sits on the emitter at the emission size and alpha;
// the object's own rectangle is not drawn.
TEST_F(ParticleOutputGpuTest, FirstFrameDrawsOneParticleOnTheEmitter)
{
    Media::RenderBuffer target;
    target.createTexture2D(64, 64);
    target.clear({ 0, 0, 0, 0 });
    const TestSupport::Pixel red { 1, 0, 0, 1 };
    Media::ResourceBuffer image(
        *TestSupport::workingImage(std::vector<TestSupport::Pixel>(20 * 10, red), 20, 10), Media::ColorInfo {});

    Emitter e(0, 0, 299);
    e.particles.x.setValue(8, 0);
    e.particles.zoom.setValue(50, 0);
    e.particles.transparency.setValue(50, 0);
    e.context.target = &target;
    e.context.drawRecord.target = &target;
    e.context.outputEffect = &e.particles;
    e.particles.outputVideo(e.context, target, image);

    // A 10 × 5 particle centred 8 px right of the frame's centre: (35 … 45, 29.5 … 34.5).
    const auto pixels = TestSupport::readPixels(target.getTexture());
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 64 + x]; };
    EXPECT_NEAR(at(40, 32).r, 0.5f, 4e-3f);
    EXPECT_NEAR(at(40, 32).a, 0.5f, 4e-3f);
    EXPECT_NEAR(at(36, 30).a, 0.5f, 4e-3f);
    for (const auto& [x, y] : { std::pair { 32, 32 }, { 46, 32 }, { 40, 28 }, { 40, 35 }, { 22, 27 } })
        EXPECT_EQ(at(x, y).a, 0) << x << "," << y;
    // The record is left as it was.
    EXPECT_EQ(e.context.drawRecord.x, 0);
    EXPECT_EQ(e.context.vertexList, nullptr);
}

} // namespace
