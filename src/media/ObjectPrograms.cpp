// The specialised object programs and the test that picks them.
#include "media/ObjectPrograms.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "media/ShaderSet.h" // shaderSetCode
#include "media/ShaderTable.h"
#include "platform/gpu/BlendState.h"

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
    loadShader(source_, Shader::shaderSetCode(), "ObjectTextureSource", place);
    loadShader(multiply_, Shader::shaderSetCode(), "ObjectTextureMultiply", place);
    loadShader(flatQuadOver_, Shader::shaderSetCode(), "FlatQuadOver", place);
    loadShader(flatQuadReplace_, Shader::shaderSetCode(), "FlatQuadReplace", place);
    loadShader(flatQuadOnColour_, Shader::shaderSetCode(), "FlatQuadOnColour", place);
    loadShader(onColour_, Shader::shaderSetCode(), "ObjectTextureOnColour", place);
    loadShader(onColourFootprint_, Shader::shaderSetCode(), "ObjectTextureOnColourFootprint", place);
    using F = Platform::Gpu::BlendFactor;
    using Op = Platform::Gpu::BlendOp;
    // The colour of add (d + o), subtract (d - o), multiply (d × o, o being
    // s × a + (1 - s.a × a)) and screen (d (1 - o) + o) from the program's output o.
    struct Colour {
        F source, target;
        Op op;
    };
    const Colour colours[fixedBlends] = { { F::One, F::One, Op::Add }, { F::One, F::One, Op::ReverseSubtract },
        { F::Zero, F::SrcColor, Op::Add }, { F::One, F::InvSrcColor, Op::Add } };
    for (int i = 0; i < fixedBlends; ++i) {
        Platform::Gpu::BlendDesc desc;
        desc.enable = true;
        desc.srcColor = colours[i].source;
        desc.destColor = colours[i].target;
        desc.opColor = colours[i].op;
        // Alpha ends as o.a + d.a (1 - o.a) in every mode, as the mode's formula followed
        // by the over blend gives.
        desc.srcAlpha = F::One;
        desc.destAlpha = F::InvSrcAlpha;
        desc.opAlpha = Op::Add;
        fixedStates_[static_cast<size_t>(i)] = Platform::Gpu::BlendState::create(desc);
    }
}

std::optional<ObjectPrograms::FixedBlend> ObjectPrograms::fixedBlend(int blend)
{
    if (blend < 1 || blend > fixedBlends)
        return std::nullopt;
    return FixedBlend { blend == 3 ? &multiply_ : &source_, fixedStates_[static_cast<size_t>(blend - 1)].get() };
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
