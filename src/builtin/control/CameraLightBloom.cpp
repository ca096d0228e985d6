// The light bloom: the frame's parts brighter than white, blurred wider and wider and added
// back after each blur.
#include "builtin/control/CameraLightBloom.h"

#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "effect/context/VideoContext.h"
#include "foundation/Exception.h"
#include "media/BlendStateList.h"
#include "media/ConstantBytes.h"
#include "media/DrawPass.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/ShaderResource.h"
#include "media/ShaderSet.h"
#include "media/ShaderStateResource.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::CameraLightBloom::controlVideo";
} // namespace

CameraLightBloom::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::CameraLightBloom::CommonResource::CommonResource",
        { { horizontal, "LightBloomHorizontal" }, { vertical, "LightBloomVertical" } });
}

CameraLightBloom::CameraLightBloom()
    : SharedResourceEffect(L"ライトブルーム(カメラ制御)", typeFilter, mediaCamera, mediaCamera, L"カメラ制御")
{
}

std::vector<std::vector<int>> CameraLightBloom::blurSteps(int n)
{
    if (n <= 0)
        return {};
    // Integer division: 400 gives {25, 25}, {50}, {100}, {200}, while 10 gives {0, 0}, {1}, {2},
    // {5}, so a small spread yields radii of 0 that the caller has to skip.
    return { { n / 16, n / 16 }, { n / 8 }, { n / 4 }, { n / 2 } };
}

void CameraLightBloom::controlVideo(RenderContext& section)
{
    VideoContext& context = VideoContext::of(section);
    Media::RenderBuffer* target = context.target;
    const float s = static_cast<float>(strength.getValue(section)) / 100;
    const int n = static_cast<int>(std::lround(spread.getValue(section)));
    // The spread is tested after rounding, so 0.4 counts as 0 and leaves the frame as it is; the
    // negated comparison also turns away a strength that is not a number.
    if (!target || !target->getTexture() || !(s > 0) || n <= 0)
        return;
    Resource::ShaderResource shaders;
    Resource::ShaderStateResource states;
    if (!shaders.shaderSet || !states.blendStateList)
        throw System::Exception(place, "shader resources not available.");
    // Has to come before the loop, which reads both blur shaders through commonResource.
    ensureCommonResource();
    const uint32_t w = target->width, h = target->height;
    // bright carries the blur from step to step and is not refilled, so each radius widens what
    // the earlier ones left; work holds the horizontal result between the two passes.
    Media::ResourceBuffer bright(w, h);
    Media::ResourceBuffer work(w, h);
    struct {
        float threshold = 1, ratio = 1, limit = 1;
    } const pass;
    // The bright parts are taken once, before anything is added to the target, so the glow does
    // not feed back into its own source.
    Media::runDrawPass({
        .place = place,
        .target = bright.getTexture(),
        .textures = { { 0, target->getTexture() } },
        .constantValues = { { 0, Media::constantBytes(pass) } },
        .pixelShader = &shaders.shaderSet->lumaThreshold,
    });
    // The same factor serves each of the four additions: the defaults, spread 400 and strength
    // 100, give 400 * 1 / 800 = 0.5.
    const float k = static_cast<float>(n) * s / 800;
    const float factor[4] = { k, k, k, k };
    for (const auto& radii : blurSteps(n)) {
        for (int r : radii) {
            // Only the blur is skipped for a radius of 0; the addition after this loop still runs
            // with bright as it stands.
            if (r <= 0)
                continue;
            // The members keep the order of the shaders' b0, range and then divive; a radius of 25
            // gives 1/51, the reciprocal of the width 2r + 1.
            struct {
                int32_t range;
                float divive;
            } const box { r, 1.0f / static_cast<float>(2 * r + 1) };
            Media::runDrawPass({
                .place = place,
                .target = work.getTexture(),
                .textures = { { 0, bright.getTexture() } },
                .constantValues = { { 0, Media::constantBytes(box) } },
                .pixelShader = &commonResource->horizontal,
            });
            Media::runDrawPass({
                .place = place,
                .target = bright.getTexture(),
                .textures = { { 0, work.getTexture() } },
                .constantValues = { { 0, Media::constantBytes(box) } },
                .pixelShader = &commonResource->vertical,
            });
        }
        shaders.shaderSet->copy.drawToRenderBufferBlendFactor(
            *target, bright, factor, states.blendStateList->get(Shader::BlendStateList::addByFactor));
    }
}

} // namespace Effect
