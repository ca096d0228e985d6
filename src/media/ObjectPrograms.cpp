// The specialised object programs and the test that picks them.
#include "media/ObjectPrograms.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "media/ShaderSet.h" // shaderSetCode
#include "media/ShaderTable.h"

namespace Media {

namespace {

constexpr const char* place = "Media::ObjectPrograms::ObjectPrograms";
// The general program samples once below 1.05 texels per pixel along both axes.
constexpr double oneSampleLimit = 1.04;

} // namespace

ObjectPrograms::ObjectPrograms()
{
    loadShader(plain_, Shader::shaderSetCode(), "ObjectTexturePlain", place);
    for (int i = 0; i < blendPrograms; ++i)
        loadShader(blends_[static_cast<size_t>(i)], Shader::shaderSetCode(),
            ("ObjectTextureBlend" + std::to_string(i + 1)).c_str(), place);
}

PixelShader* ObjectPrograms::oneSample(int blend)
{
    if (blend <= 0)
        return &plain_;
    return &blends_[static_cast<size_t>(std::min(blend, blendPrograms) - 1)];
}

bool ObjectPrograms::samplesOnce(const std::array<std::array<float, 4>, 3>& clipCorners, float imageWidth,
    float imageHeight, float targetWidth, float targetHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return false;
    const double w = clipCorners[0][3];
    // Perspective (a w that changes over the quad) changes the footprint from pixel to pixel.
    if (!(w > 0) || clipCorners[1][3] != w || clipCorners[2][3] != w)
        return false;
    const auto screen = [&](const std::array<float, 4>& p) {
        return std::array<double, 2> { (p[0] / w * 0.5 + 0.5) * targetWidth, (0.5 - p[1] / w * 0.5) * targetHeight };
    };
    const auto origin = screen(clipCorners[0]);
    const auto right = screen(clipCorners[1]);
    const auto down = screen(clipCorners[2]);
    // Screen pixels per texel along u (a) and v (b); the inverse gives texels per pixel.
    const double ax = (right[0] - origin[0]) / imageWidth, ay = (right[1] - origin[1]) / imageWidth;
    const double bx = (down[0] - origin[0]) / imageHeight, by = (down[1] - origin[1]) / imageHeight;
    const double determinant = ax * by - bx * ay;
    if (std::abs(determinant) < 1e-12)
        return false;
    const double texelsU = std::hypot(by, bx) / std::abs(determinant);
    const double texelsV = std::hypot(ay, ax) / std::abs(determinant);
    return texelsU < oneSampleLimit && texelsV < oneSampleLimit;
}

} // namespace Media
