// The flat quad's pass: the rasteriser's coverage as four integer edge equations and the
// screen-to-texture map, carried by value with the pass.
#include "media/FlatQuadPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/ObjectPrograms.h"
#include "platform/gpu/Texture.h"

namespace Media {

namespace {

// The rasteriser's grid: corners snap to 1/256 pixel.
constexpr double subpixels = 256;
// Corners further out than this many pixels keep to the rasteriser, which clips them;
// within it the edge equations stay exact in doubles.
constexpr double reach = 16384;
// Threads of a group across and rows of one thread down (FlatQuad.hlsli).
constexpr uint32_t groupWidth = 64;
constexpr uint32_t rowsPerThread = 16;

// The block of FlatQuad.hlsli.
struct Block {
    int32_t box[4];
    int32_t pointX[4];
    int32_t pointY[4];
    int32_t normalX[4];
    int32_t normalY[4];
    int32_t least[4];
    float uvAtBox[2];
    float uvPerColumn[2];
    float uvPerRow[2];
    float alpha;
    float unused;
    int32_t texelOffset[4];
};
static_assert(sizeof(Block) == 144);

int64_t floorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

} // namespace

std::optional<ComputePass> FlatQuadPass::make(ObjectPrograms& programs, const Corners& corners,
    const ComputePass::TexturePtr& frame, const ComputePass::TexturePtr& image, float alpha, Mix mix)
{
    using Platform::Gpu::Format;
    if (!frame || !image || frame->format() != Format::RGBA16F || !frame->desc().storage)
        return std::nullopt;
    const uint32_t width = frame->width(), height = frame->height();
    const uint32_t imageWidth = image->width(), imageHeight = image->height();
    if (width == 0 || height == 0 || imageWidth == 0 || imageHeight == 0)
        return std::nullopt;
    const float w = corners[0][3];
    std::array<std::array<double, 2>, 4> screen {};
    std::array<std::array<int64_t, 2>, 4> snapped {};
    for (size_t i = 0; i < 4; ++i) {
        const auto& c = corners[i];
        // The same w everywhere: no perspective, so the texture coordinate is affine on
        // the screen. Outside 0 ≤ z ≤ w the rasteriser would clip the quad.
        if (!(w > 0) || c[3] != w || !(c[2] >= 0) || !(c[2] <= w))
            return std::nullopt;
        // The viewport transform in single precision, as the GPU does it.
        const float invW = 1.0f / w;
        const float halfWidth = static_cast<float>(width) * 0.5f, halfHeight = static_cast<float>(height) * 0.5f;
        const float x = c[0] * invW * halfWidth + halfWidth;
        const float y = -(c[1] * invW) * halfHeight + halfHeight;
        if (!(std::abs(x) < reach) || !(std::abs(y) < reach))
            return std::nullopt;
        screen[i] = { x, y };
        snapped[i]
            = { std::llrint(static_cast<double>(x) * subpixels), std::llrint(static_cast<double>(y) * subpixels) };
    }
    // Orientation: twice the signed area; every turn must go the same way (convex).
    const auto cross = [&](size_t a, size_t b, size_t c) {
        return (snapped[b][0] - snapped[a][0]) * (snapped[c][1] - snapped[b][1])
            - (snapped[b][1] - snapped[a][1]) * (snapped[c][0] - snapped[b][0]);
    };
    const int64_t turn0 = cross(3, 0, 1);
    if (turn0 == 0)
        return std::nullopt;
    const int64_t sign = turn0 > 0 ? 1 : -1;
    for (size_t i = 0; i < 4; ++i)
        if (cross(i, (i + 1) % 4, (i + 2) % 4) * sign <= 0)
            return std::nullopt;

    // Minified, the general program averages several samples per pixel; the compute
    // form takes one, as the one-sample programs do.
    if (!ObjectPrograms::samplesOnce({ corners[0], corners[1], corners[3] }, static_cast<float>(imageWidth),
            static_cast<float>(imageHeight), static_cast<float>(width), static_cast<float>(height)))
        return std::nullopt;

    Block block {};
    for (size_t e = 0; e < 4; ++e) {
        const auto& a = snapped[e];
        const auto& b = snapped[(e + 1) % 4];
        // Inside is where the normal points, on the screen with y down.
        const int64_t nx = sign * (a[1] - b[1]);
        const int64_t ny = sign * (b[0] - a[0]);
        block.pointX[e] = static_cast<int32_t>(a[0]);
        block.pointY[e] = static_cast<int32_t>(a[1]);
        block.normalX[e] = static_cast<int32_t>(nx);
        block.normalY[e] = static_cast<int32_t>(ny);
        // A centre on the edge belongs to the quad on its left and bottom edges only: the
        // rasteriser's rule, in its frame whose rows run upwards.
        const bool takesTies = nx > 0 || (nx == 0 && ny < 0);
        block.least[e] = takesTies ? 0 : 1;
    }
    // The pixels whose centres ((i + 1/2) × 256) lie within the corners' extent.
    int64_t left = snapped[0][0], right = left, top = snapped[0][1], bottom = top;
    for (const auto& p : snapped) {
        left = std::min(left, p[0]);
        right = std::max(right, p[0]);
        top = std::min(top, p[1]);
        bottom = std::max(bottom, p[1]);
    }
    const auto firstPixel = [](int64_t v) { return floorDivide(v - 128 + 255, 256); };
    const auto endPixel = [](int64_t v) { return floorDivide(v - 128, 256) + 1; };
    const int64_t boxLeft = std::max<int64_t>(0, firstPixel(left));
    const int64_t boxTop = std::max<int64_t>(0, firstPixel(top));
    const int64_t boxRight = std::min<int64_t>(width, endPixel(right));
    const int64_t boxBottom = std::min<int64_t>(height, endPixel(bottom));
    // On whole pixels at 1:1 (corners exactly imageWidth and imageHeight pixels apart)
    // each pixel centre is a texel centre: the texel itself, read where the image can be
    // read as a storage image.
    const bool onTexels = image->format() == Format::RGBA16F && image->desc().storage
        && screen[0][0] == std::floor(screen[0][0]) && screen[0][1] == std::floor(screen[0][1])
        && screen[1][0] == screen[0][0] + imageWidth && screen[1][1] == screen[0][1] && screen[2][0] == screen[1][0]
        && screen[2][1] == screen[0][1] + imageHeight && screen[3][0] == screen[0][0] && screen[3][1] == screen[2][1];
    ComputePass pass {
        .shader = programs.flatQuad(mix, onTexels),
        .groupsX = 0,
    };
    if (boxLeft >= boxRight || boxTop >= boxBottom)
        return pass; // covers nothing: runs nothing
    pass.storage = { { 0, frame } };
    if (onTexels) {
        pass.storage.push_back({ 1, image });
        block.texelOffset[0] = -static_cast<int32_t>(screen[0][0]);
        block.texelOffset[1] = -static_cast<int32_t>(screen[0][1]);
    } else {
        pass.textures = { { 0, image } };
    }
    block.box[0] = static_cast<int32_t>(boxLeft);
    block.box[1] = static_cast<int32_t>(boxTop);
    block.box[2] = static_cast<int32_t>(boxRight);
    block.box[3] = static_cast<int32_t>(boxBottom);

    // Screen to texture: p = topLeft + u (topRight - topLeft) + v (bottomLeft - topLeft).
    const double ex = screen[1][0] - screen[0][0], ey = screen[1][1] - screen[0][1];
    const double fx = screen[3][0] - screen[0][0], fy = screen[3][1] - screen[0][1];
    const double determinant = ex * fy - ey * fx;
    if (determinant == 0)
        return std::nullopt;
    const double px = static_cast<double>(boxLeft) + 0.5 - screen[0][0];
    const double py = static_cast<double>(boxTop) + 0.5 - screen[0][1];
    block.uvAtBox[0] = static_cast<float>((px * fy - py * fx) / determinant);
    block.uvAtBox[1] = static_cast<float>((ex * py - ey * px) / determinant);
    block.uvPerColumn[0] = static_cast<float>(fy / determinant);
    block.uvPerColumn[1] = static_cast<float>(-ey / determinant);
    block.uvPerRow[0] = static_cast<float>(-fx / determinant);
    block.uvPerRow[1] = static_cast<float>(ex / determinant);
    block.alpha = alpha;

    pass.constantValues = { { 0, constantBytes(block) } };
    pass.groupsX = static_cast<uint32_t>((boxRight - boxLeft + groupWidth - 1) / groupWidth);
    pass.groupsY = static_cast<uint32_t>((boxBottom - boxTop + rowsPerThread - 1) / rowsPerThread);
    return pass;
}

} // namespace Media
