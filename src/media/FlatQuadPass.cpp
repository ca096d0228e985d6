// The flat quad's pass: the test that the quad lies on whole pixels at 1:1, and its box
// and texel offset, carried by value with the pass.
#include "media/FlatQuadPass.h"

#include <algorithm>
#include <cmath>

#include "media/ObjectPrograms.h"
#include "platform/gpu/Texture.h"

namespace Media {

namespace {

// Threads of a group across and rows of one thread down (FlatQuad.hlsli).
constexpr int64_t groupWidth = 64;
constexpr int64_t rowsPerThread = 16;
// Corners further out than this many pixels keep to the rasteriser, which clips them.
constexpr float reach = 1 << 24;
// A corner this close to a whole pixel lies on it. The single-precision matrices put a
// quad meant for whole pixels a few units in the last place off them (360 comes out as
// 359.99994 on a 1920-wide frame); the rasteriser snaps such a corner to the pixel
// anyway, and the filter then weighs the neighbouring texel at less than 1/1024, which
// moves a pixel by less than a step of the working format at full intensity.
constexpr float snap = 1.0f / 1024;

// The block of FlatQuad.hlsli.
struct Block {
    int32_t box[4];
    int32_t texelOffset[2];
    float alpha;
    float unused;
    std::array<float, 4> background;
};
static_assert(sizeof(Block) == 48);

// The corners' pixel positions on a width × height frame, each snapped to a whole pixel
// within snap of it; none unless the quad is drawn without perspective and unclipped
// (the same w everywhere, 0 <= z <= w) and lies within reach.
std::optional<std::array<std::array<float, 2>, 4>> screenCorners(
    const FlatQuadPass::Corners& corners, uint32_t width, uint32_t height)
{
    const float w = corners[0][3];
    std::array<std::array<float, 2>, 4> screen {};
    for (size_t i = 0; i < 4; ++i) {
        const auto& c = corners[i];
        if (!(w > 0) || c[3] != w || !(c[2] >= 0) || !(c[2] <= w))
            return std::nullopt;
        // The viewport transform in single precision, as the GPU does it.
        const float halfWidth = static_cast<float>(width) * 0.5f, halfHeight = static_cast<float>(height) * 0.5f;
        const float invW = 1.0f / w;
        screen[i] = { c[0] * invW * halfWidth + halfWidth, -(c[1] * invW) * halfHeight + halfHeight };
        if (!(std::abs(screen[i][0]) < reach) || !(std::abs(screen[i][1]) < reach))
            return std::nullopt;
        for (float& v : screen[i]) {
            if (std::abs(v - std::round(v)) <= snap)
                v = std::round(v);
        }
    }
    return screen;
}

bool storable(const ComputePass::TexturePtr& texture)
{
    return texture && texture->format() == Platform::Gpu::Format::RGBA16F && texture->desc().storage;
}

} // namespace

std::optional<ComputePass> FlatQuadPass::make(ObjectPrograms& programs, const Corners& corners,
    const ComputePass::TexturePtr& frame, const ComputePass::TexturePtr& image, float alpha, Mix mix,
    const std::array<float, 4>& background)
{
    if (!storable(frame) || !storable(image))
        return std::nullopt;
    const uint32_t width = frame->width(), height = frame->height();
    const auto snapped = screenCorners(corners, width, height);
    if (!snapped)
        return std::nullopt;
    const auto& screen = *snapped;
    const float left = screen[0][0], top = screen[0][1];
    const float right = left + static_cast<float>(image->width()), bottom = top + static_cast<float>(image->height());
    if (left != std::floor(left) || top != std::floor(top) || screen[1][0] != right || screen[1][1] != top
        || screen[2][0] != right || screen[2][1] != bottom || screen[3][0] != left || screen[3][1] != bottom)
        return std::nullopt;

    const auto clip = [](float v, uint32_t size) {
        return static_cast<int32_t>(std::clamp<float>(v, 0, static_cast<float>(size)));
    };
    const int32_t boxLeft = clip(left, width), boxTop = clip(top, height);
    const int32_t boxRight = clip(right, width), boxBottom = clip(bottom, height);
    ComputePass pass {
        .shader = programs.flatQuad(mix),
        .groupsX = 0,
    };
    if (boxLeft >= boxRight || boxTop >= boxBottom)
        return pass; // covers nothing: runs nothing
    const Block block {
        .box = { boxLeft, boxTop, boxRight, boxBottom },
        .texelOffset = { -static_cast<int32_t>(left), -static_cast<int32_t>(top) },
        .alpha = alpha,
        .unused = 0,
        .background = background,
    };
    pass.storage = { { 0, frame }, { 1, image } };
    pass.constantValues = { { 0, constantBytes(block) } };
    pass.groupsX = static_cast<uint32_t>((boxRight - boxLeft + groupWidth - 1) / groupWidth);
    pass.groupsY = static_cast<uint32_t>((boxBottom - boxTop + rowsPerThread - 1) / rowsPerThread);
    return pass;
}

bool FlatQuadPass::coversEveryPixel(const Corners& corners, uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return false;
    const double w = corners[0][3];
    std::array<std::array<double, 2>, 4> screen {};
    for (size_t i = 0; i < 4; ++i) {
        const auto& c = corners[i];
        if (!(w > 0) || c[3] != corners[0][3] || !(c[2] >= 0) || !(c[2] <= c[3]))
            return false;
        screen[i] = { (c[0] / w * 0.5 + 0.5) * width, (0.5 - c[1] / w * 0.5) * height };
    }
    // The quad is convex (an image's rectangle, however placed): it covers the frame's
    // corner pixel centres, and so every one between them, when each of them lies on the
    // inner side of all four edges. A mirrored quad turns the other way round.
    const auto side = [&](size_t edge, double x, double y) {
        const auto& a = screen[edge];
        const auto& b = screen[(edge + 1) % 4];
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    };
    const double area = side(0, screen[2][0], screen[2][1]);
    if (area == 0 || !std::isfinite(area))
        return false;
    const double turn = area > 0 ? 1 : -1;
    // A pixel centre this near an edge could fall to either side of it in the rasteriser.
    constexpr double margin = 1.0 / 64;
    const double right = width - 0.5, bottom = height - 0.5;
    for (const auto& [x, y] : { std::array { 0.5, 0.5 }, std::array { right, 0.5 }, std::array { right, bottom },
             std::array { 0.5, bottom } }) {
        for (size_t edge = 0; edge < 4; ++edge) {
            const auto& a = screen[edge];
            const auto& b = screen[(edge + 1) % 4];
            const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
            if (!(turn * side(edge, x, y) > margin * length))
                return false;
        }
    }
    return true;
}

std::optional<std::array<int32_t, 4>> FlatQuadPass::pixelBox(const Corners& corners, uint32_t width, uint32_t height)
{
    const auto snapped = screenCorners(corners, width, height);
    if (!snapped)
        return std::nullopt;
    const auto& s = *snapped;
    const float left = s[0][0], top = s[0][1], right = s[2][0], bottom = s[2][1];
    // Edges on whole pixels pass no pixel centre, so the rasteriser covers exactly the box.
    if (left != std::floor(left) || top != std::floor(top) || right != std::floor(right) || bottom != std::floor(bottom)
        || !(left < right) || !(top < bottom) || s[1][0] != right || s[1][1] != top || s[3][0] != left
        || s[3][1] != bottom)
        return std::nullopt;
    const auto clip = [](float v, uint32_t size) {
        return static_cast<int32_t>(std::clamp<float>(v, 0, static_cast<float>(size)));
    };
    const std::array<int32_t, 4> box { clip(left, width), clip(top, height), clip(right, width), clip(bottom, height) };
    if (box[0] >= box[2] || box[1] >= box[3])
        return std::nullopt;
    return box;
}

} // namespace Media
