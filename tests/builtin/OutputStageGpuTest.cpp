// The output stage on the GPU: every blend mode of both draw paths, the basic
// transforms drawn through the standard output, a perspective rotation without a
// camera, the flat output's pixel-exact copy and the margin filter, each checked
// against pixels computed on the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "builtin/PlacementRun.h"
#include "builtin/basic/BasicAlpha.h"
#include "builtin/basic/BasicAngle.h"
#include "builtin/basic/BasicExpand.h"
#include "builtin/basic/BasicMove.h"
#include "builtin/basic/BasicScale.h"
#include "builtin/output/SimpleOutput.h"
#include "edit/Object.h"
#include "effect/context/VideoContext.h"
#include "effect/output/BasicOutput.h"
#include "media/GpuMediaTest.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/VertexListTypes.h"

using BuiltinTest::runPlacement;
using Effect::BasicAlpha;
using Effect::BasicAngle;
using Effect::BasicMove;
using Effect::BasicScale;
using Effect::Float4;
using Effect::Matrix4;
using TestSupport::Pixel;

namespace {

// Passed to each image comparison as the largest accepted difference; it is also the bound for the
// alpha check at 1:1 scale and the threshold above which a shadow buffer texel counts as changed.
constexpr float tolerance = 4e-3f;

// Both colours are opaque, so their premultiplied and straight forms are the same. Scaling all
// four channels by a factor then gives the premultiplied colour of a translucent draw, which
// several expectations below rely on.
const Pixel red { 0.8f, 0.1f, 0.1f, 1.0f };
const Pixel green { 0.1f, 0.7f, 0.2f, 1.0f };
const Pixel none { 0, 0, 0, 0 };

// The blend modes of the object programs, from their definitions: s and d
// premultiplied, a the object's alpha; the result before the over blend state.
Pixel blendMode(int mode, const Pixel& s, const Pixel& d, float a)
{
    // Luma and the two chroma differences, with the inverse in rgb. All of them are linear without
    // an offset, so they can be applied to premultiplied colours directly: scaling the input by an
    // alpha scales the output by the same alpha.
    const auto y = [](float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; };
    const auto cb = [](float r, float g, float b) { return -0.169f * r - 0.331f * g + 0.5f * b; };
    const auto cr = [](float r, float g, float b) { return 0.5f * r - 0.419f * g - 0.081f * b; };
    const auto rgb = [](float yy, float b, float r) {
        return Pixel { yy + 1.402f * r, yy - 0.344f * b - 0.714f * r, yy + 1.772f * b, 0 };
    };
    // The backdrop weighted by the source's alpha, which puts it on the same scale as the
    // premultiplied s. With d = (0.6, 0.3, 0.2) and s[3] = 0.8 it is (0.48, 0.24, 0.16).
    Pixel dm { d[0] * s[3], d[1] * s[3], d[2] * s[3], 0 };
    // The modes below fill in only the colour channels; the result keeps the source's alpha, so
    // the over step afterwards lets through whatever part of the backdrop the source does not
    // cover.
    Pixel r { 0, 0, 0, s[3] };
    switch (mode) {
    case 1:
        for (int c = 0; c < 3; ++c)
            r[c] = dm[c] + s[c];
        break;
    case 2:
        // The difference is not clamped and may go negative: 0.24 - 0.25 = -0.01 in green for the
        // test's colours. The negative value is carried into the over equation, which adds
        // backdrop to it.
        for (int c = 0; c < 3; ++c)
            r[c] = dm[c] - s[c];
        break;
    case 3:
        // The plain d is used here, not dm, because s already carries its alpha; using dm would
        // apply that alpha twice. For red, 0.6 × 0.4 = 0.24.
        for (int c = 0; c < 3; ++c)
            r[c] = d[c] * s[c];
        break;
    case 4:
        // The screen formula for a premultiplied source: s[3] stands where a straight colour would
        // have 1. For red, 0.6 × (0.8 - 0.4) + 0.4 = 0.64.
        for (int c = 0; c < 3; ++c)
            r[c] = d[c] * (s[3] - s[c]) + s[c];
        break;
    case 5:
        // The backdrop chooses between a doubled multiply and a doubled screen, and both give s[c]
        // at d = 0.5, so there is no step between them. The test's colours take both branches: red
        // at 0.6 gives 2 × 0.64 - 0.8 = 0.48, green at 0.3 gives 2 × 0.3 × 0.25 = 0.15.
        for (int c = 0; c < 3; ++c)
            r[c] = d[c] < 0.5f ? 2 * d[c] * s[c] : 2 * (d[c] * (s[3] - s[c]) + s[c]) - s[3];
        break;
    case 6:
        for (int c = 0; c < 3; ++c)
            r[c] = std::max(s[c], dm[c]);
        break;
    case 7:
        for (int c = 0; c < 3; ++c)
            r[c] = std::min(s[c], dm[c]);
        break;
    case 8: {
        // Brightness comes from the source and chroma from the weighted backdrop; mode 9 swaps the
        // two roles.
        const Pixel o = rgb(y(s[0], s[1], s[2]), cb(dm[0], dm[1], dm[2]), cr(dm[0], dm[1], dm[2]));
        for (size_t c = 0; c < 3; ++c)
            r[c] = o[c];
        break;
    }
    case 9: {
        const Pixel o = rgb(y(dm[0], dm[1], dm[2]), cb(s[0], s[1], s[2]), cr(s[0], s[1], s[2]));
        for (size_t c = 0; c < 3; ++c)
            r[c] = o[c];
        break;
    }
    case 10:
        // The upper bound is s[3] and not 1, since a premultiplied colour may not exceed its
        // alpha. Red gives 0.48 + 0.4 - 0.8 = 0.08, while green gives 0.24 + 0.25 - 0.8 = -0.31
        // and is clamped to 0.
        for (int c = 0; c < 3; ++c)
            r[c] = std::clamp(dm[c] + s[c] - s[3], 0.0f, s[3]);
        break;
    case 11:
        // As in mode 10, but with the source counted twice: red gives 0.48 + 0.8 - 0.8 = 0.48.
        for (int c = 0; c < 3; ++c)
            r[c] = std::clamp(dm[c] + 2 * s[c] - s[3], 0.0f, s[3]);
        break;
    case 12:
        for (int c = 0; c < 3; ++c)
            r[c] = std::fabs(dm[c] - s[c]);
        break;
    // Mode 0 and any number without a case of its own leave the source as it is, so the over
    // equation alone decides the result.
    default:
        r = s;
        break;
    }
    // The object's alpha scales the colour channels along with the alpha channel, because the
    // result has to stay premultiplied for the over equation.
    for (size_t c = 0; c < 4; ++c)
        r[c] *= a;
    return r;
}

// The over equation of blend state 0.
Pixel over(const Pixel& r, const Pixel& d)
{
    // Both operands are premultiplied, so r is added unscaled and only d is weighted, by what r
    // leaves uncovered. An r with alpha 0 and colour 0 returns d unchanged.
    return { r[0] + d[0] * (1 - r[3]), r[1] + d[1] * (1 - r[3]), r[2] + d[2] * (1 - r[3]), r[3] + d[3] * (1 - r[3]) };
}

// Holds the target, the context and the object's frames that the tests draw with. A test makes a
// target, sets up an output, draws an image through it and compares the pixels read back with an
// expectation evaluated per pixel centre. The context holds raw pointers into the fixture, so it
// has to be pointed at each new target before the next draw.
class OutputStageGpuTest : public TestSupport::GpuMediaTest {
protected:
    bool needsShaderSet() const override { return true; }

    void makeTarget(uint32_t w, uint32_t h, const Pixel& background)
    {
        // Assigning the new buffer destroys the previous one, so the pointers to it in the context
        // and its draw record are renewed below. A separate camera context is not touched here and
        // needs underCamera after each makeTarget.
        target = std::make_unique<Media::RenderBuffer>();
        target->createTexture2D(w, h);
        target->clear({ background.r, background.g, background.b, background.a });
        context.target = target.get();
        // Only the record's target is changed; its other fields keep what an earlier draw or
        // filter put there. Tests that need a clean record use freshTarget or assign a new one.
        context.drawRecord.target = target.get();
        context.object = &frames;
        frames.start = frames.end = 0;
    }

    // A transparent w × h target and an empty draw record on it, as each object's draw starts.
    void freshTarget(uint32_t w, uint32_t h)
    {
        makeTarget(w, h, none);
        // Replacing the record also drops the target that makeTarget stored in it, which is why
        // the pointer is set a second time.
        context.drawRecord = Effect::DrawRecord {};
        context.drawRecord.target = target.get();
    }

    // Draws the image through the output into the target, the output being the context's
    // for the draw as the render makes it.
    void draw(
        Effect::VideoContext& into, Effect::EffectBase& output, const std::unique_ptr<Media::ResourceBuffer>& image)
    {
        into.outputEffect = &output;
        output.outputVideo(into, *target, *image);
    }

    // The pixels are listed row by row from the top, w to a row, in premultiplied form.
    static std::unique_ptr<Media::ResourceBuffer> pixelImage(const std::vector<Pixel>& pixels, uint32_t w, uint32_t h)
    {
        return TestSupport::workingBuffer(pixels, w, h);
    }

    static std::unique_ptr<Media::ResourceBuffer> uniformImage(uint32_t w, uint32_t h, const Pixel& colour)
    {
        return pixelImage(std::vector<Pixel>(static_cast<size_t>(w) * h, colour), w, h);
    }

    std::vector<Pixel> frame() const { return TestSupport::readPixels(target->getTexture()); }

    using Expectation = std::function<bool(float x, float y, Pixel& expected)>;

    // Compares a texture with expected pixels given per pixel centre; pixels for which
    // expect returns false are edge pixels whose coverage the rasterizer may decide
    // either way.
    static ::testing::AssertionResult textureMatches(const std::shared_ptr<Platform::Gpu::Texture>& texture,
        uint32_t width, uint32_t height, const Expectation& expect, const std::string& name)
    {
        const std::vector<Pixel> actual = TestSupport::readPixels(texture);
        // Starts as transparent or default pixels and is filled completely by the loop, either
        // from the expectation or from the actual image, so the comparison gets two full images.
        std::vector<Pixel> expected(actual.size());
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                // Row-major index without padding, so width has to be the texture's real width; a
                // wrong one would shift each row against the expectation.
                const size_t i = static_cast<size_t>(y) * width + x;
                // The half added to each coordinate makes it a pixel centre. Where expect declines
                // to judge, the actual pixel is copied into the expectation, so it compares as
                // equal whatever was drawn there and whatever expect wrote before returning false.
                if (!expect(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, expected[i]))
                    expected[i] = actual[i];
            }
        return TestSupport::imageMatches(name, TestSupport::Image(width, height, actual), expected, tolerance);
    }

    ::testing::AssertionResult frameMatches(const Expectation& expect, const std::string& name) const
    {
        return textureMatches(target->getTexture(), target->width, target->height, expect, name);
    }

    // The same colour at every pixel.
    static Expectation everywhere(const Pixel& colour)
    {
        // The colour is captured by value because the returned function outlives the argument,
        // which is often a temporary.
        return [colour](float, float, Pixel& e) {
            e = colour;
            return true;
        };
    }

    // Points a camera context at the target, with a camera object in its record.
    void underCamera(Effect::VideoContext& camera)
    {
        // Has to run after makeTarget, since it stores the address of the current target. It must
        // also precede the draw, because the camera contexts below read the target's size for
        // their matrix.
        camera.object = &frames;
        camera.target = target.get();
        camera.drawRecord.target = target.get();
        camera.drawRecord.camera = std::make_shared<Edit::Object>();
    }

    Effect::ObjectFrames frames;
    std::unique_ptr<Media::RenderBuffer> target;
    // Kept for the whole test, so changes made in one pass of a loop are still there in the next
    // unless they are reset.
    Effect::VideoContext context;
};

// Coverage of a convex quadrilateral given in pixels: 1 inside, 0 outside, -1 within
// one pixel of an edge (left to the rasterizer).
int coverage(const Float4 corners[4], float x, float y)
{
    // Tracks the smallest distance to the edge lines visited so far. The lines are unbounded, so a
    // point outside the shape but near the extension of an edge can also be reported as -1; that
    // only leaves a few more pixels unjudged.
    float minDistance = 1e9f;
    int sign = 0;
    for (int k = 0; k < 4; ++k) {
        const Float4& a = corners[k];
        const Float4& b = corners[(k + 1) % 4];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float length = std::sqrt(ex * ex + ey * ey);
        // The cross product divided by the edge's length is the signed distance in pixels from the
        // edge's line, its sign telling the side. The corners must be distinct, or the length
        // would be zero.
        const float side = (ex * (y - a.y) - ey * (x - a.x)) / length;
        minDistance = std::min(minDistance, std::fabs(side));
        const int s = side > 0 ? 1 : -1;
        // A point inside a convex shape lies on the same side of all four edges. Only agreement
        // with the first sign is tested, so the corners may run in either direction, as they do
        // when a rotation turns the shape over.
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return minDistance < 1 ? -1 : 0;
    }
    return minDistance < 1 ? -1 : 1;
}

} // namespace

TEST_F(OutputStageGpuTest, EveryBlendModeOfTheObjectDrawAndOfTheDirectCopy)
{
    // An opaque backdrop and a translucent, premultiplied source: the source's own alpha and the
    // object's alpha are different, so applying one in place of the other would show in the
    // result.
    const Pixel d { 0.6f, 0.3f, 0.2f, 1.0f };
    const Pixel s { 0.4f, 0.25f, 0.1f, 0.8f };
    // Matches the transparency of 25 percent set on the output below: 1 - 0.25 = 0.75.
    const float alpha = 0.75f;
    for (int direct = 0; direct <= 1; ++direct)
        for (int mode = 0; mode <= 12; ++mode) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (direct ? " direct" : " object draw"));
            makeTarget(16, 16, d);
            // Selects the draw path under test; both paths must give the same pixels for modes 0
            // to 12.
            context.copyPixels = static_cast<uint8_t>(direct);
            Effect::VideoOutput output;
            output.transparency.setValue(25, 0);
            output.blendMode.value = mode;
            draw(context, output, uniformImage(16, 16, s));
            // For mode 1, red is (0.48 + 0.4) × 0.75 = 0.66 with alpha 0.8 × 0.75 = 0.6, and
            // blending over gives 0.66 + 0.6 × 0.4 = 0.9.
            const Pixel expected = over(blendMode(mode, s, d, alpha), d);
            EXPECT_TRUE(frameMatches(
                everywhere(expected), "blend-mode-" + std::to_string(mode) + (direct ? "-direct" : "-draw")));
        }
}

TEST_F(OutputStageGpuTest, BasicTransformsPlaceTheImageThroughTheStandardOutput)
{
    struct Case {
        const char* name;
        uint32_t imageWidth, imageHeight;
        // Puts the filters' changes into the context and the output's items.
        std::function<void(Effect::VideoContext&, Effect::BasicOutput&)> setUp;
        // The image's rectangle in pixels (left, top, right, bottom) and its colour factor.
        float left, top, right, bottom, alphaFactor;
    };
    // The rectangles follow from an image centred at (32, 32) with y pointing down. The move puts
    // the centre at (42, 27), so 8 × 8 pixels span 38 to 46 and 23 to 31; the turn by 90 degrees
    // exchanges the sides 16 and 4.
    const Case cases[] = {
        { "move", 8, 8,
            [](Effect::VideoContext& c, Effect::BasicOutput&) {
                runPlacement<BasicMove>(c, { { &BasicMove::x, 10 }, { &BasicMove::y, -5 } });
            },
            38, 23, 46, 31, 1 },
        { "zoom", 8, 8,
            [](Effect::VideoContext& c, Effect::BasicOutput&) {
                runPlacement<BasicScale>(c, { { &BasicScale::zoom, 200 } });
            },
            24, 24, 40, 40, 1 },
        { "scale x only", 8, 8,
            [](Effect::VideoContext& c, Effect::BasicOutput&) {
                runPlacement<BasicScale>(c, { { &BasicScale::x, 50 } });
            },
            30, 28, 34, 36, 1 },
        { "rotate z", 16, 4,
            [](Effect::VideoContext& c, Effect::BasicOutput&) {
                runPlacement<BasicAngle>(c, { { &BasicAngle::z, 90 } });
            },
            30, 24, 34, 40, 1 },
        { "centre", 8, 8, [](Effect::VideoContext&, Effect::BasicOutput& o) { o.centerX.setValue(4, 0); }, 24, 28, 32,
            36, 1 },
        { "centre stays on the position while turning", 8, 4,
            [](Effect::VideoContext&, Effect::BasicOutput& o) {
                // The pivot sits 4 pixels right of the image's centre and is placed at (42, 32).
                // Turning by 90 degrees takes the image's centre from 4 left of the pivot to 4
                // above it, at (42, 28), so the 4 × 8 result spans 40 to 44 and 24 to 32. A turn
                // the other way would end at 32 to 40.
                o.x.setValue(10, 0);
                o.centerX.setValue(4, 0);
                o.rotationZ.setValue(90, 0);
            },
            40, 24, 44, 32, 1 },
        { "alpha", 8, 8,
            [](Effect::VideoContext& c, Effect::BasicOutput&) {
                runPlacement<BasicAlpha>(c, { { &BasicAlpha::transparency, 50 } });
            },
            28, 28, 36, 36, 0.5f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The filters write into the context's draw record, so without a new one each case would
        // add to the transforms of the cases before it.
        freshTarget(64, 64);
        Effect::VideoOutput output;
        // The filters may read the output's view.
        context.outputEffect = &output;
        c.setUp(context, output);
        draw(context, output, uniformImage(c.imageWidth, c.imageHeight, red));
        EXPECT_TRUE(frameMatches(
            [&](float x, float y, Pixel& e) {
                const bool inside = x > c.left && x < c.right && y > c.top && y < c.bottom;
                // Pixels whose centre is less than one pixel from a border line are not judged.
                // For a left border of 38 these are the centres 37.5 and 38.5, over the full
                // height of the frame.
                const bool nearEdge = std::fabs(x - c.left) < 1 || std::fabs(x - c.right) < 1
                    || std::fabs(y - c.top) < 1 || std::fabs(y - c.bottom) < 1;
                e = inside ? Pixel { red[0] * c.alphaFactor, red[1] * c.alphaFactor, red[2] * c.alphaFactor,
                    red[3] * c.alphaFactor }
                           : none;
                return !nearEdge;
            },
            std::string("transform-") + c.name));
    }
}

TEST_F(OutputStageGpuTest, RotationsAboutXAndYWithoutCameraAreDrawnInPerspective)
{
    struct Case {
        const char* name;
        float rx, ry; // degrees, given to the rotation filter
    };
    const Case cases[] = { { "x 60", 60, 0 }, { "y 50", 0, 50 }, { "y 40 then x 30", 30, 40 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshTarget(128, 128);
        runPlacement<BasicAngle>(context, { { &BasicAngle::x, c.rx }, { &BasicAngle::y, c.ry } });
        Effect::VideoOutput output;
        // Moves the object off the frame's centre, so that a perspective taken about the frame's
        // centre instead of the object's position would give different corners.
        output.y.setValue(8, 0);
        draw(context, output, uniformImage(64, 64, red));

        // Each corner turned about Y, then about X (z away from the viewer), then seen from
        // 1024 pixels in front of the object's position (0, 8): one pixel per unit at depth 0.
        const double ax = c.rx * 3.14159265358979 / 180, ay = c.ry * 3.14159265358979 / 180;
        const float local[4][2] = { { -32, -32 }, { 32, -32 }, { 32, 32 }, { -32, 32 } };
        Float4 corners[4];
        for (int k = 0; k < 4; ++k) {
            // For "y 50" the left corners get x = -20.57 and z = 24.51, the right ones x = 20.57
            // and z = -24.51. The factors 0.977 and 1.025 then put them at about 43.9 and 85.1,
            // where a drawing without perspective would have 43.4 and 84.6.
            const double x1 = local[k][0] * std::cos(ay), y1 = local[k][1], z1 = -local[k][0] * std::sin(ay);
            const double x2 = x1, y2 = y1 * std::cos(ax) - z1 * std::sin(ax),
                         z2 = y1 * std::sin(ax) + z1 * std::cos(ax);
            // Depth grows away from the viewer, so a positive z2 gives a factor below 1 and pulls
            // the corner towards the object's position.
            const double k1024 = 1024 / (1024 + z2);
            corners[k] = { static_cast<float>(64 + x2 * k1024), static_cast<float>(64 + 8 + y2 * k1024), 0, 1 };
        }
        EXPECT_TRUE(frameMatches(
            [&](float x, float y, Pixel& e) {
                const int cover = coverage(corners, x, y);
                // A coverage of -1 also sets none here, but the return value below excludes that
                // pixel from the comparison.
                e = cover == 1 ? red : none;
                return cover >= 0;
            },
            std::string("rotation-") + c.name));
    }
}

TEST_F(OutputStageGpuTest, FlatOutputCopiesAnUntransformedImageToWholePixels)
{
    // A gradient, so that any resampling would show.
    std::vector<Pixel> pixels;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            pixels.push_back({ x * 0.25f, y * 0.25f, 0.5f, 1 });
    struct Case {
        const char* name;
        int layerX, layerY; // the layer's offset in pixels
        int left, top; // where the image lands
    };
    // Centred at 16 + 10 = 26 horizontally and at 8 vertically, plus the layer's offset.
    const Case cases[] = { { "no layer offset", 0, 0, 24, 6 }, { "layer offset", 3, -2, 27, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeTarget(32, 16, none);
        context.drawRecord = Effect::DrawRecord {};
        if (c.layerX || c.layerY) {
            auto layer = std::make_shared<Matrix4>(Matrix4::identity());
            // Clip space spans 2 units over the frame's 32 pixels, so 3 pixels are 2 × 3 / 32 =
            // 0.1875. The vertical offset is negated because clip space points up while pixels
            // count down: -2 pixels become +0.25. The translation sits in row 3 of the matrix.
            layer->m[3][0] = 2.0f * static_cast<float>(c.layerX) / 32;
            layer->m[3][1] = -2.0f * static_cast<float>(c.layerY) / 16;
            context.drawRecord.layerMatrix = layer;
        }
        auto image = pixelImage(pixels, 4, 4);
        Effect::SimpleOutput output;
        // The fraction would put the image's left edge at 24.4. The expectation has it at 24 with
        // unblended source pixels, so the position has to be brought to a whole pixel before the
        // copy.
        output.x.setValue(10.4, 0);
        output.transparency.setValue(50, 0);
        context.outputEffect = &output;
        output.outputVideo(context, *target, *image);
        EXPECT_EQ(context.drawRecord.x, 0) << "the context's record is left as it was";
        EXPECT_TRUE(frameMatches(
            [&](float x, float y, Pixel& e) {
                // The coordinates are pixel centres, so the cast drops the half: 24.5 becomes 24
                // and, with left = 24, ix = 0. No pixel is left out here, not even at the edges,
                // since the copy has to be exact.
                const int ix = static_cast<int>(x) - c.left, iy = static_cast<int>(y) - c.top;
                e = none;
                if (ix >= 0 && ix < 4 && iy >= 0 && iy < 4) {
                    e = pixels[static_cast<size_t>(iy * 4 + ix)];
                    // Transparency of 50 percent halves the colour as well as the alpha, because
                    // the pixels are premultiplied.
                    for (size_t channel = 0; channel < 4; ++channel)
                        e[channel] *= 0.5f;
                }
                return true;
            },
            std::string("flat-output-direct-") + c.name));
    }
}

TEST_F(OutputStageGpuTest, MarginFilterAddsTransparentOrRepeatedRows)
{
    std::vector<Pixel> pixels;
    // Each row has its own green value, so repeating the wrong row in the margin, or flipping the
    // image, would be noticed.
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            pixels.push_back({ 0.1f * (x + 1), 0.2f * (y + 1), 0.3f, 1 });
    for (int fill = 0; fill <= 1; ++fill) {
        SCOPED_TRACE(fill);
        Effect::BasicExpand expand;
        auto image = pixelImage(pixels, 3, 2);
        // Kept only to compare addresses; ownership moves into the filter and comes back with its
        // result.
        const Media::ResourceBuffer* original = image.get();
        auto same = expand.filterVideo(context, std::move(image));
        EXPECT_EQ(same.get(), original) << "no margin returns the same image";
        expand.top.setValue(10, 0);
        expand.fill.value = static_cast<uint8_t>(fill);
        auto grown = expand.filterVideo(context, std::move(same));
        // The size is asserted before the pixels are compared, as the expectation below is built
        // for exactly 3 × 12 pixels: the 2 rows of the image plus a top margin of 10.
        ASSERT_EQ(grown->width, 3u);
        ASSERT_EQ(grown->height, 12u);
        std::vector<Pixel> expected;
        for (uint32_t y = 0; y < 12; ++y)
            for (uint32_t x = 0; x < 3; ++x) {
                // The image's two rows end up at 10 and 11, below the margin. With fill set, the
                // margin repeats the image's first row, which is pixels[0] to pixels[2].
                if (y >= 10)
                    expected.push_back(pixels[(y - 10) * 3 + x]);
                else
                    expected.push_back(fill ? pixels[x] : Pixel { 0, 0, 0, 0 });
            }
        EXPECT_TRUE(TestSupport::imageMatches(fill ? "margin-fill" : "margin-transparent",
            TestSupport::Image(3, 12, TestSupport::readPixels(grown->getTexture())), expected, tolerance));
    }
}

TEST_F(OutputStageGpuTest, ModesFrom20AreNormalForTheObjectDrawAndReplaceInThePolygonDraw)
{
    // A translucent backdrop makes the two rules give different results. Over yields a red of 0.4
    // + 0.1 × 0.2 = 0.42 and an alpha of 0.9; the polygon rule yields 0.5 / 1.3 ≈ 0.385 and an
    // alpha of 1.
    const Pixel d { 0.1f, 0.2f, 0.3f, 0.5f };
    const Pixel s { 0.4f, 0.25f, 0.1f, 0.8f };
    makeTarget(16, 16, d);
    Effect::VideoOutput output;
    context.outputEffect = &output;
    // The mode is set in the draw record and not through the output's blend item, which stays at
    // its default.
    context.drawRecord.blend = 20;
    auto image = uniformImage(16, 16, s);
    output.outputVideo(context, *target, *image);
    EXPECT_TRUE(frameMatches(everywhere(over(s, d)), "object-draw-mode-20"));

    Media::ResourceBuffer polygonTarget(16, 16);
    polygonTarget.clear(d[0], d[1], d[2], d[3]);
    Effect::DrawRecord view;
    view.blend = 20;
    output.drawPolygon(view, polygonTarget, image.get(), nullptr);
    // "alpha_add": a = min(s.a + d.a, 1); (s + d) / (s.a + d.a) × a, replacing the target.
    const float a = std::min(s[3] + d[3], 1.0f);
    Pixel expected;
    for (int c = 0; c < 4; ++c)
        expected[c] = (s[c] + d[c]) / (s[3] + d[3]) * a;
    EXPECT_TRUE(TestSupport::imageMatches("polygon-mode-20",
        TestSupport::Image(16, 16, TestSupport::readPixels(polygonTarget.getTexture())),
        std::vector<Pixel>(256, expected), tolerance));
}

// The object constants travel with each draw: instances of one class, drawn one after the
// other, each draw with their own items.
TEST_F(OutputStageGpuTest, InstancesDrawTheirOwnItems)
{
    Effect::VideoOutput prototype;
    // The prototype's resources have to exist before shareResource hands them to the instances.
    prototype.createCommonResource();
    const float xs[2] = { -8, 8 };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto instance = std::dynamic_pointer_cast<Effect::BasicOutput>(prototype.createInstance());
        ASSERT_TRUE(instance);
        instance->shareResource(prototype);
        // A different position for each instance: if the constants of the first draw stuck to the
        // shared resource, the second image would appear at the first one's place.
        instance->x.setValue(xs[i], 0);
        makeTarget(32, 32, none);
        context.drawRecord = Effect::DrawRecord {};
        draw(context, *instance, uniformImage(8, 8, red));
        // Without an offset, 8 pixels centred in 32 start at 12, so the images start at 4 and at
        // 20. The borders fall between pixels and each centre is half a pixel away from them, so
        // no pixel has to be left out.
        const float left = 12 + xs[i];
        EXPECT_TRUE(frameMatches(
            [&](float x, float y, Pixel& e) {
                e = (x > left && x < left + 8 && y > 12 && y < 20) ? red : none;
                return true;
            },
            "shared-resource-" + std::to_string(i)));
    }
}

namespace {
// A render context under a camera looking from (0, 0, -1024) at the frame's centre.
struct CameraContext : Effect::VideoContext {
    // Ignores the draw record and derives the matrix from the target's size alone, so the context
    // must have its target before a draw asks for the matrix.
    Matrix4 getObjectMatrixWithCamera(const Effect::DrawRecord&) const override
    {
        return Matrix4::screen(0, 0, static_cast<float>(target->width), static_cast<float>(target->height));
    }
};
} // namespace

TEST_F(OutputStageGpuTest, UnderACameraTheNearerObjectStaysInFrontWhateverTheOrder)
{
    makeTarget(64, 64, none);
    CameraContext camera;
    underCamera(camera);
    // The near green object first, then the far red one, both centred.
    const struct {
        float z;
        Pixel colour;
    } objects[2] = { { -100, green }, { 100, red } };
    // The far object is drawn last, so without a depth test its red would cover the middle of the
    // green one.
    for (const auto& o : objects) {
        Effect::VideoOutput output;
        output.z.setValue(o.z, 0);
        draw(camera, output, uniformImage(16, 16, o.colour));
    }
    // The near one covers 16 × 1024 / 924 ≈ 17.7 pixels, the far one 14.6: where both
    // lie the near one shows; nothing of the far one shows around it.
    const float nearHalf = 8 * 1024.0f / 924;
    EXPECT_TRUE(frameMatches(
        [&](float x, float y, Pixel& e) {
            const float dx = std::fabs(x - 32), dy = std::fabs(y - 32);
            if (std::fabs(dx - nearHalf) < 1 || std::fabs(dy - nearHalf) < 1)
                return false;
            e = (dx < nearHalf && dy < nearHalf) ? green : none;
            return true;
        },
        "camera-depth"));
}

TEST_F(OutputStageGpuTest, TranslucentObjectsUnderACameraShowAfterTheTransparentPass)
{
    makeTarget(32, 32, none);
    CameraContext camera;
    underCamera(camera);
    Effect::VideoOutput output;
    output.transparency.setValue(50, 0);
    draw(camera, output, uniformImage(8, 8, red));
    const auto inside = [](float x, float y) { return x > 12 && x < 20 && y > 12 && y < 20; };
    // The translucent layer waits in the work buffers; the frame itself is untouched.
    EXPECT_TRUE(frameMatches(everywhere(none), "translucent-before-pass"));
    // Must follow the draw: it brings the waiting layer into the frame, at half of red in all four
    // channels.
    output.drawTransparentPass(*target);
    EXPECT_TRUE(frameMatches(
        [&](float x, float y, Pixel& e) {
            e = inside(x, y) ? Pixel { 0.4f, 0.05f, 0.05f, 0.5f } : none;
            return true;
        },
        "translucent-after-pass"));
}

namespace {
// A camera context whose shadow-casting light sees the object's local plane as clip space.
struct LitCameraContext : CameraContext {
    Matrix4 getObjectMatrixForOutput(const Effect::DrawRecord&, const Media::RenderBuffer::LightSource&) const override
    {
        // Ignores the record and the light. The scaling comes first, then the shift: an 8 × 8
        // image reaching 4 units from its centre covers -0.25 to 0.25 in clip space, and its plane
        // at depth 0 lands at 0.5.
        return Matrix4::scaling(1.0f / 16, 1.0f / 16, 1) * Matrix4::translation(0, 0, 0.5f);
    }
};
} // namespace

TEST_F(OutputStageGpuTest, ShadowCastingLightReceivesTheObjectOnlyWithBlendModeZero)
{
    for (int blend = 0; blend <= 1; ++blend) {
        SCOPED_TRACE(blend);
        makeTarget(32, 32, { 0, 0, 0, 0 });
        Media::RenderBuffer::LightSource light;
        light.type = 2;
        light.col = { 1, 1, 1, 1 };
        // The light is set before shadow buffer 0 is first requested, and again in each pass,
        // because makeTarget has replaced the render buffer that held the previous one.
        target->lights = { light };
        // Read before the draw, so the test needs no knowledge of the value the shadow buffer is
        // cleared to; it only counts texels that the draw changed.
        const std::vector<Pixel> before = TestSupport::readPixels(target->getShadowBuffer(0).getTexture());
        LitCameraContext camera;
        underCamera(camera);
        Effect::VideoOutput output;
        output.blendMode.value = blend;
        draw(camera, output, uniformImage(8, 8, red));
        const std::vector<Pixel> after = TestSupport::readPixels(target->getShadowBuffer(0).getTexture());
        // The loop below indexes both vectors by the size of the second, so unequal sizes have to
        // stop the test here.
        ASSERT_EQ(before.size(), after.size());
        size_t changed = 0;
        for (size_t i = 0; i < after.size(); ++i)
            if (std::fabs(after[i][0] - before[i][0]) > tolerance)
                ++changed;
        if (blend == 0)
            EXPECT_GT(changed, 0u);
        else
            EXPECT_EQ(changed, 0u);
    }
}

TEST_F(OutputStageGpuTest, DepthOfFieldLeavesAnObjectAtTheFocusSharp)
{
    makeTarget(32, 32, none);
    CameraContext camera;
    underCamera(camera);
    Effect::VideoOutput output;
    draw(camera, output, uniformImage(8, 8, red));
    // The frame before the pass is itself the expectation: the object lies at depth 0 and the pass
    // must leave it as it was, so edge pixels can be compared too.
    const std::vector<Pixel> sharp = frame();
    output.drawCameraPass(camera, *target, 1, Matrix4::screen(0, 0, 32, 32), { 0, 0, 0, 1 });
    EXPECT_TRUE(
        TestSupport::imageMatches("depth-of-field-in-focus", TestSupport::Image(32, 32, frame()), sharp, tolerance));
}

TEST_F(OutputStageGpuTest, LightingPassMultipliesLitObjectsByTheAmbientLight)
{
    const Pixel colour { 0.8f, 0.2f, 0.1f, 1.0f };
    makeTarget(32, 32, none);
    // One ambient light of colour 0.5 and alpha 0: the ambient term is 0.5 on each channel.
    Media::RenderBuffer::LightSource ambient;
    ambient.type = 0;
    ambient.col = { 0.5f, 0.5f, 0.5f, 0 };
    // Replaces the target's lights before the object is drawn, so the draw and the lighting pass
    // see the same single light.
    target->lights = { ambient };
    CameraContext camera;
    underCamera(camera);
    Effect::VideoOutput output;
    draw(camera, output, uniformImage(8, 8, colour));
    const Float4 corners[4] = { { -1, -1, 1, 0 }, { 1, -1, 1, 0 }, { 1, 1, 1, 0 }, { -1, 1, 1, 0 } };
    output.drawLightingPass(camera, *target, corners, Matrix4::screen(0, 0, 32, 32));
    EXPECT_TRUE(frameMatches(
        [&](float x, float y, Pixel& e) {
            const bool inside = x > 12 && x < 20 && y > 12 && y < 20;
            // Each colour channel is the object's colour times 0.5 (0.8 becomes 0.4, 0.2 becomes
            // 0.1, 0.1 becomes 0.05), while the alpha stays 1. Pixels without an object stay
            // transparent, so the pass must not light the empty frame.
            e = inside ? Pixel { 0.4f, 0.1f, 0.05f, 1.0f } : none;
            return true;
        },
        "lighting-ambient"));
}

namespace {
// A camera context whose eye stands at the given place (only billboards read it).
struct EyeCameraContext : CameraContext {
    bool getCameraEye(Float4& position) const override
    {
        position = eye;
        return true;
    }
    Float4 eye;
};
} // namespace

TEST_F(OutputStageGpuTest, BillboardFacesTheCameraWithoutMirroring)
{
    // Red on the left and green on the right make the image differ from its mirror image, so a
    // quad turned to show its back would swap the colours.
    std::vector<Pixel> pixels;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            pixels.push_back(x < 4 ? red : green);
    struct Case {
        const char* name;
        Float4 eye;
    };
    const Case cases[] = {
        { "default camera", { 0, 0, -1024, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeTarget(32, 32, none);
        EyeCameraContext camera;
        // The eye is straight in front of the object, so facing it calls for no visible turn and
        // the image keeps its upright place from 12 to 20.
        camera.eye = c.eye;
        underCamera(camera);
        camera.drawRecord.billboard = 3;
        Effect::VideoOutput output;
        draw(camera, output, pixelImage(pixels, 8, 8));
        EXPECT_TRUE(camera.drawnByEffect);
        EXPECT_TRUE(frameMatches(
            [&](float x, float y, Pixel& e) {
                // The column at 16 is left out along with the borders, because red and green meet
                // there and sampling may mix them.
                if (std::fabs(x - 12) < 1 || std::fabs(x - 16) < 1 || std::fabs(x - 20) < 1 || std::fabs(y - 12) < 1
                    || std::fabs(y - 20) < 1)
                    return false;
                const bool inside = x > 12 && x < 20 && y > 12 && y < 20;
                e = inside ? (x < 16 ? red : green) : none;
                return true;
            },
            std::string("billboard-") + c.name));
    }
}

TEST_F(OutputStageGpuTest, ScreenSpacePolygonDrawBlendsAndBufferDrawIsOpaque)
{
    const Pixel d { 0.2f, 0.3f, 0.4f, 1.0f };
    std::vector<Pixel> pixels;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            pixels.push_back(x < 4 ? red : none);
    // Scales the alpha together with the colour, as a premultiplied pixel needs.
    const auto half = [](const Pixel& p) { return Pixel { p[0] * 0.5f, p[1] * 0.5f, p[2] * 0.5f, p[3] * 0.5f }; };
    // Inside the image (4 … 12), its left half is red and its right half transparent.
    const auto expectation = [](Pixel left, Pixel right, Pixel outside) {
        // Captured by value, as the returned function is used after the three colours passed in
        // have gone out of scope.
        return [=](float x, float y, Pixel& e) {
            if (std::fabs(x - 4) < 1 || std::fabs(x - 8) < 1 || std::fabs(x - 12) < 1 || std::fabs(y - 4) < 1
                || std::fabs(y - 12) < 1)
                return false;
            const bool inside = x > 4 && x < 12 && y > 4 && y < 12;
            e = inside ? (x < 8 ? left : right) : outside;
            return true;
        };
    };
    // The image alone through a view in screen space: its transparency blends over.
    {
        Effect::DrawRecord view;
        view.alpha = 0.5f;
        Effect::VideoOutput output;
        Media::ResourceBuffer buffer(16, 16);
        buffer.clear(d[0], d[1], d[2], d[3]);
        auto image = pixelImage(pixels, 8, 8);
        // The view's alpha of 0.5 makes the red half 0.4 + 0.2 × 0.5 = 0.5 in its red channel,
        // with alpha 0.5 + 0.5 = 1. The transparent half leaves the backdrop unchanged.
        output.drawPolygon(view, buffer, image.get(), nullptr);
        EXPECT_TRUE(
            textureMatches(buffer.getTexture(), 16, 16, expectation(over(half(red), d), d, d), "polygon-image"));
    }
    // Into any buffer: the full transform, but opaque (the output's transparency is not applied).
    makeTarget(16, 16, none);
    Effect::VideoOutput output;
    // Set so that the test can tell it is ignored: the expectation below has the full red, not a
    // half blend with the backdrop. Transparent image pixels still let the backdrop through.
    output.transparency.setValue(50, 0);
    context.outputEffect = &output;
    Media::ResourceBuffer buffer(16, 16);
    buffer.clear(d[0], d[1], d[2], d[3]);
    auto image = pixelImage(pixels, 8, 8);
    output.drawToBuffer(context, buffer, *image);
    EXPECT_TRUE(textureMatches(buffer.getTexture(), 16, 16, expectation(red, d, d), "buffer-draw"));
}

// Columns of one texel, alternately red and transparent, drawn by the buffer and polygon
// draws: at 1:1 each pixel shows one column as it is, shrunk to a third each pixel
// averages the columns it covers (a single sample there would show one column pure).
TEST_F(OutputStageGpuTest, ScreenSpaceDrawsAverageTheFootprintOnlyWhenShrunk)
{
    std::vector<Pixel> pixels;
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 12; ++x)
            pixels.push_back(x % 2 == 0 ? red : none);
    enum class Draw { buffer, polygon };
    const struct Case {
        const char* name;
        float scale;
        Draw draw;
    } cases[] = {
        { "buffer at 1:1", 1, Draw::buffer },
        { "buffer at a third", 1 / 3.0f, Draw::buffer },
        { "polygon at 1:1", 1, Draw::polygon },
        { "polygon at a third", 1 / 3.0f, Draw::polygon },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeTarget(16, 16, none);
        Effect::VideoOutput output;
        auto image = pixelImage(pixels, 12, 12);
        Media::ResourceBuffer buffer(16, 16);
        buffer.clear(0, 0, 0, 0);
        Effect::DrawRecord view;
        // Only the polygon draw takes its scale from this view; the buffer draw gets the same
        // scale through the output's zoom, given in percent.
        view.sx = view.sy = c.scale;
        switch (c.draw) {
        case Draw::buffer:
            output.zoom.setValue(c.scale * 100, 0);
            context.outputEffect = &output;
            output.drawToBuffer(context, buffer, *image);
            break;
        case Draw::polygon:
            output.drawPolygon(view, buffer, image.get(), nullptr);
            break;
        }
        const std::vector<Pixel> actual = TestSupport::readPixels(buffer.getTexture());
        // The image's pixels away from its edges, where coverage is the rasterizer's choice.
        const int width = static_cast<int>(std::lround(12 * c.scale));
        const int left = 8 - width / 2;
        // The image and buffer are square, so left and width serve both directions. Leaving out
        // the border pixels keeps 3 to 12 at full size and just 7 and 8 at a third.
        for (int y = left + 1; y < left + width - 1; ++y)
            for (int x = left + 1; x < left + width - 1; ++x) {
                const float alpha = actual[static_cast<size_t>(y) * 16 + static_cast<size_t>(x)].a;
                if (c.scale == 1) {
                    // Column 0 of the image is red, so even distances from the left edge must be
                    // opaque and odd ones fully transparent; any filtering between columns would
                    // break this.
                    EXPECT_NEAR(alpha, (x - left) % 2 == 0 ? 1.0f : 0.0f, tolerance) << x << "," << y;
                } else {
                    // At a third, a pixel spans three columns holding one or two red ones, so its
                    // average alpha is near 1/3 or 2/3. The bounds leave room for the filter's
                    // weights but exclude the 0 or 1 of a single sample.
                    EXPECT_GT(alpha, 0.2f) << x << "," << y;
                    EXPECT_LT(alpha, 0.8f) << x << "," << y;
                }
            }
    }
}

TEST_F(OutputStageGpuTest, PolygonDrawPlacesAScriptVertexListThroughTheView)
{
    const Pixel d { 0.2f, 0.3f, 0.4f, 1.0f };
    Media::ResourceBuffer buffer(32, 32);
    buffer.clear(d[0], d[1], d[2], d[3]);
    // A coloured quad of 8 × 4 around its origin: vertex colours are straight (green at
    // alpha 0.5), which the colour program premultiplies.
    Media::VertexListQuadPosColor quad;
    // Each vertex is a position in x, y, z followed by red, green, blue and alpha.
    quad.vertices = { { -4, -2, 0, 0, 1, 0, 0.5f }, { 4, -2, 0, 0, 1, 0, 0.5f }, { 4, 2, 0, 0, 1, 0, 0.5f },
        { -4, 2, 0, 0, 1, 0, 0.5f } };
    Effect::DrawRecord view;
    view.x = 6;
    view.y = -4;
    view.sx = 2;
    Effect::VideoOutput output;
    // No image is given, so the colours come from the vertices alone.
    output.drawPolygon(view, buffer, nullptr, &quad);
    // The premultiplied green 0.5 over the backdrop gives 0.5 + 0.3 × 0.5 = 0.65 in green and 0.2
    // × 0.5 = 0.1 in red.
    const Pixel inside = over({ 0, 0.5f, 0, 0.5f }, d);
    // Centred at (16 + 6, 16 - 4), 16 wide after the scale and 4 high.
    EXPECT_TRUE(textureMatches(
        buffer.getTexture(), 32, 32,
        [&](float x, float y, Pixel& e) {
            // The half sizes are 8 and 2 around (22, 12), giving 14 to 30 and 10 to 14. These are
            // whole pixel borders, so all pixels can be judged.
            e = (x > 14 && x < 30 && y > 10 && y < 14) ? inside : d;
            return true;
        },
        "polygon-vertex-list"));
}
