// Effect::WipeMaskHooks.
#include "builtin/WipeMaskHooks.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "builtin/BokashiFilter.h"
#include "builtin/BuiltinShaders.h"
#include "builtin/FilterPass.h"
#include "catalogue/EffectService.h"
#include "media/PixelShader.h"
#include "media/ResourceBuffer.h"

namespace Effect {
namespace {

// Installs two callbacks in the transition list, one that cuts a wipe's mask and one that blurs
// it, and takes them out again on destruction, because the first holds a pointer to this object.
// clipWipe picks the cut by the wipe's kind and turns the progress into a sweep or a shift.
// clipSector and clipLine reduce that to edge normals and distances for a shader that draws the
// mask anew. Both take their shader from one pair loaded on first use.
constexpr const char* place = "Effect::WipeMaskHooks::clip";
constexpr double radian = std::numbers::pi / 180;

} // namespace

struct WipeMaskHooks::Shaders {
    Shaders()
    {
        BuiltinShaders::load(line, "WipeLineClip", place);
        BuiltinShaders::load(sector, "WipeSectorClip", place);
    }
    Media::PixelShader line;
    Media::PixelShader sector;
};

// The lock keeps two workers from loading the pair twice. If loading throws, the pointer stays
// null and the next cut tries again.
WipeMaskHooks::Shaders& WipeMaskHooks::shaders()
{
    std::lock_guard lock(mutex_);
    if (!shaders_)
        shaders_ = std::make_unique<Shaders>();
    return *shaders_;
}

WipeMaskHooks::WipeMaskHooks(EffectService& effects)
{
    // A borrowed pointer that the blur callback captures, so the effect must outlive the hooks.
    BokashiFilter* blur = effects.getDefaultEffect<BokashiFilter>(L"ぼかし");
    Resource::TransitionList::setMaskEffects(
        { [this](std::unique_ptr<Media::ResourceBuffer> mask, const Resource::TransitionList::Entry& entry,
              float progress, int32_t range) { return clipWipe(std::move(mask), entry, progress, range); },
            [blur](std::unique_ptr<Media::ResourceBuffer> mask, int32_t range) {
                return blur->blur(std::move(mask), range, 0, BokashiFilter::edgeClamp);
            } });
}

WipeMaskHooks::~WipeMaskHooks() { Resource::TransitionList::setMaskEffects({}); }

std::unique_ptr<Media::ResourceBuffer> WipeMaskHooks::clipLine(
    std::unique_ptr<Media::ResourceBuffer> mask, float angle, float x, float y, int32_t blur)
{
    if (!mask || !mask->getTexture())
        return mask;
    const double a = angle * radian;
    const auto nx = static_cast<float>(std::sin(a));
    const auto ny = static_cast<float>(-std::cos(a));
    const float cx = static_cast<float>(mask->width) / 2 + x;
    const float cy = static_cast<float>(mask->height) / 2 + y;
    // The third value makes the normal times the position plus it the signed distance to the line.
    // For a 100 by 100 mask at angle 0 the normal is (0, -1) and the value 50, so row 20 lies at
    // 30 and row 80 at -30.
    const float constants[4] = { nx, ny, -(cx * nx + cy * ny), static_cast<float>(blur + 1) };
    return FilterPass::draw(place, shaders().line, *mask, mask->width, mask->height, constants, sizeof constants);
}

std::unique_ptr<Media::ResourceBuffer> WipeMaskHooks::clipSector(
    std::unique_ptr<Media::ResourceBuffer> mask, float start, float sweep, float x, float y, int32_t blur)
{
    if (!mask || !mask->getTexture())
        return mask;
    double a = start;
    double r = sweep;
    // Turns a backward sweep into the same sector swept forward: start 90 with sweep -90 becomes
    // start 0 with sweep 90.
    if (r < 0) {
        a += r;
        r = -r;
    }
    if (r <= 0)
        return mask;
    if (r >= 360) {
        mask->clear(0, 0, 0, 0);
        return mask;
    }
    const auto normal = [](double degrees, float* out) {
        out[0] = static_cast<float>(-std::sin(degrees * radian));
        out[1] = static_cast<float>(std::cos(degrees * radian));
    };
    const float range = static_cast<float>(blur + 1) / 2;
    // Order and types must match the shader's constants; unused fills the block up to 48 bytes.
    struct {
        float offset[2];
        float directionS[2], directionE[2], directionL[2];
        float range, limit, wide, unused;
    } constants {};
    constants.offset[0] = -(static_cast<float>(mask->width) / 2 + x);
    constants.offset[1] = -(static_cast<float>(mask->height) / 2 + y);
    normal(a, constants.directionS);
    // The extra 180 degrees turn the end edge's normal round, so that both edge normals point into
    // the sector. The third direction runs along the sector's middle.
    normal(a + r + 180, constants.directionE);
    normal(a + r / 2 - 90, constants.directionL);
    constants.range = range;
    // In units of range this is 3.5 for a half turn and about 1.35 for a quarter turn.
    constants.limit
        = static_cast<float>((std::max(90 - std::abs(r - 180), 0.0) / 45 + std::sin(r / 2 * radian) * 0.5 + 1) * range);
    constants.wide = r >= 180 ? 1.0f : 0.0f;
    return FilterPass::drawWith(
        place, shaders().sector, *mask, mask->width, mask->height, Media::constantBytes(constants), {});
}

std::unique_ptr<Media::ResourceBuffer> WipeMaskHooks::clipWipe(std::unique_ptr<Media::ResourceBuffer> mask,
    const Resource::TransitionList::Entry& entry, float progress, int32_t blur)
{
    if (!mask)
        return mask;
    switch (entry.kind) {
    case Resource::TransitionList::clock:
        // Progress 0 sweeps a full turn and clears the mask, 0.25 cuts away 270 degrees, and 1
        // leaves it whole.
        return clipSector(std::move(mask), 90, (1 - progress) * -360, 0, 0, blur);
    case Resource::TransitionList::horizontal:
        return clipLine(std::move(mask), -90, (progress - 0.5f) * static_cast<float>(mask->width), 0, blur);
    case Resource::TransitionList::vertical:
        return clipLine(std::move(mask), 0, 0, (progress - 0.5f) * static_cast<float>(mask->height), blur);
    default:
        return mask;
    }
}

} // namespace Effect
