// The scene change's thirteen built-in changes and the wipes. Every change is one full
// pass over the frame with blending off: its shader reads the before image and a copy of
// the after image and writes the mix, so no blend state and no constant block is shared
// between frames rendered side by side.
#include "builtin/transition/SceneChange.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "builtin/blur/BlurFilter.h"
#include "builtin/blur/BokashiFilter.h"
#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/ItemRefresh.h"
#include "builtin/common/ResourceChoiceLists.h"
#include "catalogue/EffectService.h"
#include "edit/Object.h"
#include "effect/core/EffectEvent.h"
#include "effect/core/Matrix4.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "media/DrawPass.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/ResourceSet.h"
#include "render/RenderSection.h"
#include "render/RenderVideoWorker.h"

namespace Effect {

namespace {

// Mixes the picture before a scene change with the one after it, according to the progress through
// the object. preInputVideo orders the before image as a nested render, and controlVideo later
// collects it, gathers the item values into Params and calls draw, which overwrites the target
// that held the after image. The kind number ties the code together: the name list, the table of
// used items and the switch in draw must keep the same order, and numbers from builtinCount up
// select wipe patterns.
const wchar_t* const builtinNames[SceneChange::builtinCount]
    = { L"クロスフェード", L"暗転", L"ホワイトアウト", L"スライス", L"ランダムライン", L"スライド", L"押し出し",
          L"スワップ", L"縮小回転", L"回転", L"キューブ回転", L"放射ブラー", L"ぼかし" };

// The thirteen changes, then every wipe pattern at 13 + its index. Built by the first
// scene change (the prototype, at registration) and kept for the run.
std::shared_ptr<EffectItemSelect::SharedList> kindList()
{
    // The values inserted here are the numbers that draw switches on, so wipe pattern 2 becomes
    // kind 15. The static initialiser runs once, even when several threads arrive together.
    static const std::shared_ptr<EffectItemSelect::SharedList> list = [] {
        auto made = std::make_shared<EffectItemSelect::SharedList>();
        for (int i = 0; i < SceneChange::builtinCount; ++i)
            made->insert(i, builtinNames[i]);
        for (const auto& [value, text] : ResourceChoiceLists::installedWipeNames().choices)
            made->addItem(SceneChange::builtinCount + value, text);
        return made;
    }();
    return list;
}

// The registered built-in effect whose shared operation a change calls; null (with a
// WARN) when the catalogue does not have it.
template <class T> T* builtinEffect(const wchar_t* name)
{
    auto* registry = System::Singleton<EffectService>::findInstance();
    T* effect = nullptr;
    // A failed lookup is turned into null here, so draw can return false and leave the target as
    // it was instead of letting the exception end the frame.
    try {
        if (registry)
            effect = registry->getDefaultEffect<T>(name);
    } catch (const std::exception&) {
        effect = nullptr;
    }
    if (!effect)
        System::Log::warn("Effect::SceneChange::controlVideo", "no scene change func");
    return effect;
}

int nearest(double value) { return static_cast<int>(std::round(value)); }

// The unused members in these structs pad the blocks to a multiple of 16 bytes, the unit in which
// constant buffers are sized. Order and types must match what the shaders declare.
struct FadeConstants {
    float colour[4];
    float weightBefore, weightColour, weightAfter, unused;
};
struct BandConstants {
    int32_t offsetX, offsetY;
    uint32_t divide, movingAfter;
};
struct OffsetConstants {
    int32_t offsetFirst[2], offsetSecond[2];
    int32_t first, second, base, unused;
};
struct RandomConstants {
    float ratio;
    uint32_t divideX, divideY, unused;
};
struct PlaneConstants {
    float firstRows[3][4];
    float secondRows[3][4];
    float alphas[4];
    int32_t sources[4];
    int32_t overs[4];
};
struct WipeConstants {
    uint32_t reversed, unused[3];
};

// beforeSource and afterSource equal the texture slots that draw binds the two images to, and none
// marks an absent plane or base.
constexpr int none = -1, beforeSource = 0, afterSource = 1;

// One plane of a change: which image, where and how it is turned.
struct Plane {
    // The default matters: changes with a single moving plane pass Plane {} as the second one, and
    // none marks it as absent.
    int source = none;
    float x = 0, y = 0, z = 0;
    // The angles are in degrees; the changes below hand over values such as 180 and 360.
    float rx = 0, ry = 0, rz = 0;
    float pivotBehind = 0; // the rotation pivot lies this far behind the plane
    float alpha = 1;
    bool over = false;
};

// The inverse of the homography from a plane's centred pixel coordinates to the
// screen's normalised coordinates (row vectors), at the default perspective (focal 1024,
// vanishing point at the frame centre).
void inverseRows(const Plane& plane, float width, float height, float rows[3][4])
{
    // With row vectors the factors apply from left to right: the pivot is moved to the origin, the
    // plane is turned about z, y and x, and then it is put in place. Adding pivotBehind back in
    // the second translation leaves an unturned plane at its own z.
    const Matrix4 m = Matrix4::translation(0, 0, -plane.pivotBehind) * Matrix4::rotationZ(plane.rz)
        * Matrix4::rotationY(plane.ry) * Matrix4::rotationX(plane.rx)
        * Matrix4::translation(plane.x, plane.y, plane.z + plane.pivotBehind) * Matrix4::screen(0, 0, width, height);
    // Points of the plane have z = 0, so the third row contributes nothing, and the output depth
    // in the third column isn't needed. What remains is an invertible 3 × 3 mapping unless the
    // plane is edge on.
    const double h[3][3] = { { m.m[0][0], m.m[0][1], m.m[0][3] }, { m.m[1][0], m.m[1][1], m.m[1][3] },
        { m.m[3][0], m.m[3][1], m.m[3][3] } };
    const double det = h[0][0] * (h[1][1] * h[2][2] - h[1][2] * h[2][1])
        - h[0][1] * (h[1][0] * h[2][2] - h[1][2] * h[2][0]) + h[0][2] * (h[1][0] * h[2][1] - h[1][1] * h[2][0]);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r][c] = 0;
    if (std::fabs(det) < 1e-12)
        return; // seen edge on: the plane covers no pixel (q.z stays 0)
    // Taking the indices cyclically gives the cofactors their sign, so no separate (−1)^(r+c) is
    // needed. The loop below asks for cofactor(c, r), with the indices swapped, because the
    // inverse is the transposed cofactor matrix divided by the determinant.
    const auto cofactor = [&](int r, int c) {
        const int r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
        return h[r0][c0] * h[r1][c1] - h[r0][c1] * h[r1][c0];
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[r][c] = static_cast<float>(cofactor(c, r) / det);
}

} // namespace

SceneChange::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::SceneChange::CommonResource::CommonResource",
        { { fade, "SceneChangeFade" }, { band, "SceneChangeBand" }, { offset, "SceneChangeOffset" },
            { random, "SceneChangeRandom" }, { plane, "SceneChangePlane" }, { wipe, "SceneChangeWipe" } });
}

SceneChange::SceneChange()
    : BuiltinEffect(L"シーンチェンジ", typeControl, mediaVideo, classSceneChange, L"シーンチェンジ")
    , kind(items, L"種類", 0, kindList())
{
    filterObjectCapable = 1;
}

void SceneChange::createCommonResource() { commonResource_ = std::make_shared<CommonResource>(); }

// Instances take over the prototype's shaders instead of loading their own. The reference cast
// throws if the prototype is of another type.
void SceneChange::shareResource(EffectBase& prototype)
{
    commonResource_ = dynamic_cast<SceneChange&>(prototype).commonResource_;
}

bool SceneChange::onEvent(EffectEvent& event) { return ItemRefresh::onItemChanged(event); }

// Returns a bit mask that updateItemState decodes: 0x01 reversed, 0x02 angle, 0x04 divide, 0x08
// blur, 0x10 keep aspect, 0x20 vertical. The slice's 0x25 therefore enables reversed, divide and
// vertical. A new change needs an entry here at its own kind number.
uint32_t SceneChange::itemsUsedBy(int kind)
{
    // The built-in changes in list order: the fades and the blurs read none.
    static constexpr uint32_t builtin[builtinCount] = { 0, 0, 0, 0x25, 0x24, 0x03, 0x21, 0x21, 0x01, 0x21, 0x21, 0, 0 };
    if (kind >= 0 && kind < builtinCount)
        return builtin[kind];
    // A wipe pattern turns, keeps its aspect and softens its edge by ぼかし.
    return 0x19;
}

// This changes just the enabled state. controlVideo still passes the values of disabled items on,
// so a change in draw must not read an item that its mask leaves out; the fades, for example, use
// p and not q.
void SceneChange::updateItemState()
{
    const uint32_t used = itemsUsedBy(kind.value);
    reversed.enabled = (used & 0x01) ? 1 : 0;
    angle.enabled = (used & 0x02) ? 1 : 0;
    divide.enabled = (used & 0x04) ? 1 : 0;
    blurAmount.enabled = (used & 0x08) ? 1 : 0;
    keepAspect.enabled = (used & 0x10) ? 1 : 0;
    vertical.enabled = (used & 0x20) ? 1 : 0;
}

void SceneChange::orderBeforeImage(RenderContext& context)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (!section)
        return;
    // The old result is dropped before any early return, so a failed order ends in the warning of
    // beforeImage and not in a picture left from an earlier frame.
    section->preInputResult.reset();
    auto* worker = dynamic_cast<Render::RenderVideoWorker*>(section->worker);
    if (!worker || !section->scene || !section->currentObject)
        return;
    // The layers below the object as they were on the frame before it starts. The nested
    // pass has a key of its own, so a change inside that pass renders once more and the
    // next level is refused with a warning: the nesting always ends.
    const int frame = section->currentObject->start - 1;
    // An object starting at frame 100 on layer 5 asks for frame 99 with layer 4 as the top one.
    // The result stays in the section until beforeImage reads it.
    section->preInputResult
        = worker->renderNestedScene(*section->scene, frame, frame, section->currentObject->layer - 1);
}

void SceneChange::preInputVideo(RenderContext& section) { orderBeforeImage(section); }

// Needs orderBeforeImage to have run for this section. Null means there is nothing to mix, and a
// buffer without a texture gives null without a warning.
std::unique_ptr<Media::ResourceBuffer> SceneChange::beforeImage(RenderContext& context, const char* place)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (!section || !section->preInputResult) {
        System::Log::warn(place, "no before frame buffer");
        return nullptr;
    }
    auto* before = dynamic_cast<Render::RenderVideoWorker::RenderingBuffer*>(section->preInputResult.get());
    if (!before) {
        System::Log::warn(place, "invalid before frame buffer");
        return nullptr;
    }
    if (!before->getTexture())
        return nullptr;
    return before->createResourceBuffer(true);
}

float SceneChange::progressOf(const RenderContext& section)
{
    const int start = section.object ? section.object->start : 0;
    const int end = section.object ? section.object->end : 0;
    const auto& video = static_cast<const VideoContext&>(section);
    // A start of 100 and an end of 110 give 0.5 at time 105 and exactly 1 at the end. The lower
    // bound of 1 prevents a division by zero for an object whose start and end coincide.
    return std::clamp(
        static_cast<float>(video.time - start) / static_cast<float>(std::max(1, end - start)), 0.0f, 1.0f);
}

void SceneChange::controlVideo(RenderContext& context)
{
    constexpr const char* place = "Effect::SceneChange::controlVideo";
    VideoContext& section = VideoContext::of(context);
    auto before = beforeImage(context, place);
    // Returning here leaves the target alone, so the frame shows the after image without a change.
    if (!before || !section.target || !section.target->getTexture())
        return;
    Params params;
    params.progress = progressOf(context);
    params.angle = nearest(angle.getValue(context));
    params.divide = nearest(divide.getValue(context));
    params.blur = nearest(blurAmount.getValue(context));
    params.vertical = vertical.value != 0;
    params.reversed = reversed.value != 0;
    params.keepAspect = keepAspect.value != 0;
    draw(kind.value, params, *before, *section.target);
}

bool SceneChange::draw(
    int which, const Params& params, const Media::ResourceBuffer& before, Media::RenderBuffer& target)
{
    {
        // Frames may be rendered side by side, so the lock stops two of them from both creating
        // the shaders. It is released before any drawing starts.
        std::lock_guard<std::recursive_mutex> hold(resourceLock());
        if (!commonResource_)
            createCommonResource();
    }
    CommonResource& shaders = *commonResource_;
    const float p = params.progress;
    // The reversed form runs the change backwards: at p = 0.25, q is 0.75. Cases that use q also
    // swap the roles of the two images, so the result still goes from before to after.
    const float q = params.reversed ? 1 - p : p;
    const int w = static_cast<int>(target.width), h = static_cast<int>(target.height);
    // Must be taken before the first pass, because the passes write to the target and a texture
    // can't be read while it is being drawn to.
    const auto after = target.createResourceBuffer(true);
    const auto pass = [&](Media::PixelShader& shader, Media::ConstantBytes constants,
                          const Media::ResourceBuffer* third = nullptr) {
        Media::DrawPass drawing;
        drawing.place = "Effect::SceneChange::controlVideo";
        drawing.target = target.getTexture();
        drawing.textures = { { 0, before.getTexture() }, { 1, after->getTexture() } };
        if (third)
            drawing.textures.push_back({ 2, third->getTexture() });
        drawing.constantValues = { { 0, std::move(constants) } };
        drawing.pixelShader = &shader;
        Media::runDrawPass(drawing);
    };
    const auto fade = [&](float weightBefore, float level, float weightColour, float weightAfter) {
        pass(shaders.fade,
            Media::constantBytes(
                FadeConstants { { level, level, level, 1 }, weightBefore, weightColour, weightAfter, 0 }));
    };
    const auto offsets = [&](int first, int ax, int ay, int second, int bx, int by, int base) {
        pass(shaders.offset, Media::constantBytes(OffsetConstants { { ax, ay }, { bx, by }, first, second, base, 0 }));
    };
    // Callers pass the farther plane first and the nearer one second, so the order of the
    // arguments decides which covers the other. The zeroed block also fills the entries that
    // aren't set.
    const auto planes = [&](const Plane& first, const Plane& second, int base) {
        PlaneConstants c {};
        inverseRows(first, float(w), float(h), c.firstRows);
        inverseRows(second, float(w), float(h), c.secondRows);
        c.alphas[0] = first.alpha;
        c.alphas[1] = second.alpha;
        c.sources[0] = first.source;
        c.sources[1] = second.source;
        c.sources[2] = base;
        c.overs[0] = first.over;
        c.overs[1] = second.over;
        pass(shaders.plane, Media::constantBytes(c));
    };
    const auto bands = [&]() {
        // The upper limit comes first and the floor of 1 last, so a target one pixel high still
        // gives 1 and not 0. A height of 1080 allows at most 540.
        int d = std::min(params.divide, h / 2);
        d = std::max(d, 1);
        return d;
    };
    switch (which) {
    case 0: // クロスフェード
        fade(1 - p, 0, 0, p);
        return true;
    case 1: // 暗転
    case 2: { // ホワイトアウト
        const float level = which == 1 ? 0.0f : 1.0f;
        // x runs from 0 to 2 and splits the change into two halves. At p = 0.25 the mix is half
        // before and half colour, at p = 0.5 pure colour, and at p = 0.75 half colour and half
        // after.
        const float x = 2 * p;
        if (x < 1)
            fade(1 - x, level, x, 0);
        else
            fade(0, level, 1 - (x - 1), x - 1);
        return true;
    }
    case 3: { // スライス
        const int s = static_cast<int>(std::trunc(w * q));
        pass(shaders.band,
            Media::constantBytes(BandConstants { params.vertical ? 0 : s, params.vertical ? s : 0,
                static_cast<uint32_t>(bands()), params.reversed ? 1u : 0u }));
        return true;
    }
    case 4: { // ランダムライン
        const uint32_t d = static_cast<uint32_t>(bands());
        pass(shaders.random,
            Media::constantBytes(RandomConstants { p, params.vertical ? d : 0u, params.vertical ? 0u : d, 0 }));
        return true;
    }
    case 5: { // スライド
        const double theta = params.angle * 3.14159265358979323846 / 180;
        const double c = std::cos(theta), s = std::sin(theta);
        double dx, dy;
        // Finds how far to travel along the angle until one axis has moved by a whole frame side.
        // At 1920 × 1080, angle 0 gives (1920, 0) and 45 degrees gives (1080, 1080). The
        // comparison also keeps the divisor away from zero: the first branch needs a non-zero
        // cosine, and a zero sine can't reach the second.
        if (std::fabs(h * c) > std::fabs(w * s)) {
            dx = c > 0 ? w : -w;
            dy = w * s / std::fabs(c);
        } else {
            dx = h * c / std::fabs(s);
            dy = s > 0 ? h : -h;
        }
        const int ox = nearest(dx * q), oy = nearest(dy * q);
        // Normally the before image slides away over the after image. Reversed, q falls from 1 to
        // 0, so the after image slides in over the before image.
        if (params.reversed)
            offsets(none, 0, 0, afterSource, ox, oy, beforeSource);
        else
            offsets(none, 0, 0, beforeSource, ox, oy, afterSource);
        return true;
    }
    case 6: { // 押し出し
        double a = params.vertical ? 0 : w, b = params.vertical ? -h : 0;
        if (params.reversed) {
            a = -a;
            b = -b;
        }
        // The two offsets stay one frame side apart, so the images move as if joined. With a =
        // 1920 and p = 0.25 they are 480 and −1440.
        offsets(beforeSource, nearest(a * p), nearest(b * p), afterSource, nearest((p - 1) * a), nearest((p - 1) * b),
            none);
        return true;
    }
    case 7: { // スワップ
        // Half a turn makes the planes trade depths: the after plane comes from z = 1024 to 0
        // while the before plane goes from 0 to 1024. At p = 0.5 both are at 512 and 0.33 of the
        // length to opposite sides, which is where the drawing order can switch.
        const float turn = p * 180 * Matrix4::degreeToRadian;
        const float s = std::sin(turn), c = std::cos(turn);
        const float t = params.reversed ? s : -s;
        const float tx = params.vertical ? 0 : t, ty = params.vertical ? -t : 0;
        const float length = float(params.vertical ? h : w);
        Plane afterPlane { afterSource, -tx * length * 0.33f, -ty * length * 0.33f, (c + 1) * 512 };
        Plane beforePlane { beforeSource, tx * length * 0.33f, ty * length * 0.33f, (1 - c) * 512 };
        if (p < 0.5f)
            planes(afterPlane, beforePlane, none);
        else
            planes(beforePlane, afterPlane, none);
        return true;
    }
    case 8: { // 縮小回転
        // At q = 0.5 the plane is at z = 2048, which the focal length of 1024 shows at a third of
        // its size, turned by 180 degrees with alpha 0.75. At q = 1 its alpha is 0, so it vanishes
        // however small it still is.
        Plane plane { params.reversed ? afterSource : beforeSource, 0, 0, q * q * 8192 };
        plane.rz = q * 360;
        plane.alpha = 1 - q * q;
        plane.over = true;
        planes(plane, Plane {}, params.reversed ? beforeSource : afterSource);
        return true;
    }
    case 9: { // 回転
        const float a = params.reversed ? -p * 180 : p * 180;
        // The images are exchanged at p = 0.5, when the plane is edge on and covers no pixel. The
        // after image gets another 180 degrees so that it isn't seen from behind: at p = 1 it
        // stands at 360, or at 0 when reversed, facing the viewer.
        Plane plane { p < 0.5f ? beforeSource : afterSource };
        (params.vertical ? plane.rx : plane.ry) = p < 0.5f ? a : a + 180;
        plane.over = true;
        planes(plane, Plane {}, none);
        return true;
    }
    case 10: { // キューブ回転
        const float length = float(params.vertical ? h : w);
        const float d = params.reversed ? -90.0f : 90.0f;
        Plane beforePlane { beforeSource };
        Plane afterPlane { afterSource };
        for (Plane* plane : { &beforePlane, &afterPlane }) {
            // A pivot half a side behind each plane makes them neighbouring faces of a cube, since
            // their angles always differ by 90 degrees. At p = 0.25 they are 22.5 and −67.5. The
            // face turned more towards the viewer is passed last.
            plane->pivotBehind = length / 2;
            plane->over = true;
        }
        (params.vertical ? beforePlane.rx : beforePlane.ry) = p * d;
        (params.vertical ? afterPlane.rx : afterPlane.ry) = (p - 1) * d;
        if (p < 0.5f)
            planes(afterPlane, beforePlane, none);
        else
            planes(beforePlane, afterPlane, none);
        return true;
    }
    case 11: { // 放射ブラー
        BlurFilter* radial = builtinEffect<BlurFilter>(L"放射ブラー");
        if (!radial)
            return false;
        // The strength rises from 0 to 80 at the middle and falls back, so p = 0.25 gives 40. The
        // source image is switched at p = 0.5, where the blur is strongest and hides the cut.
        const double range = (1 - std::fabs(2 * p - 1)) * 80;
        float centre[2] = { 0, 0 };
        auto blurred = radial->radialBlur(p < 0.5f ? before : *after, centre, range, 0, 0, true);
        // Without a blurred image the target keeps the after image, and the change still counts as
        // drawn.
        if (blurred)
            target.copyFrom(*blurred);
        return true;
    }
    case 12: { // ぼかし
        BokashiFilter* bokashi = builtinEffect<BokashiFilter>(L"ぼかし");
        if (!bokashi)
            return false;
        const int amount = nearest((1 - std::fabs(2 * p - 1)) * 400);
        // blur takes ownership of its input, so it gets a clone; before belongs to the caller and
        // is const. The amount peaks at 400 in the middle and is 200 at p = 0.25.
        auto blurred = bokashi->blur(p < 0.5f ? before.clone() : after->clone(), amount, 0, BokashiFilter::edgeClamp);
        if (blurred)
            target.copyFrom(*blurred);
        return true;
    }
    default:
        break;
    }
    // A wipe pattern of the transition list.
    std::unique_ptr<Media::ResourceBuffer> mask;
    // Kind 13 asks for pattern 0. The mask is built at q, and the shader is told about the
    // reversal separately, so both must change together. A negative kind builds no mask and ends
    // in the warning below.
    if (auto* resources = System::Singleton<Resource::ResourceSet>::findInstance(); resources && which >= builtinCount)
        mask = resources->getTransitionList().createWipeMask(which - builtinCount, static_cast<uint32_t>(w),
            static_cast<uint32_t>(h), q, params.blur, params.keepAspect);
    if (!mask || !mask->getTexture()) {
        System::Log::warn("Effect::SceneChange::wipe", "no scene change mask");
        return false;
    }
    pass(shaders.wipe, Media::constantBytes(WipeConstants { params.reversed ? 1u : 0u, { 0, 0, 0 } }), mask.get());
    return true;
}

} // namespace Effect
