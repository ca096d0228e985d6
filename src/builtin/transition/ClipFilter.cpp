// The kept part stays where it was on screen unless the user asks to re-centre it.
#include "builtin/transition/ClipFilter.h"

#include <algorithm>
#include <cmath>

#include "edit/Scene.h"
#include "effect/anchor/AnchorEvent.h"
#include "effect/anchor/AnchorSink.h"
#include "effect/context/VideoContext.h"
#include "effect/movement/MovementList.h"
#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"

namespace Effect {

namespace {
int rounded(const EffectItemNumber& item, const RenderContext& section)
{
    return static_cast<int>(std::round(item.getValue(section)));
}
} // namespace

ClipFilter::ClipFilter()
    : ImageFilter(L"クリッピング", L"クリッピング", FilterObject::accepted)
{
}

ClipFilter::Image ClipFilter::filterImage(RenderContext& section, Image image)
{
    const int t = rounded(top, section), b = rounded(bottom, section);
    const int l = rounded(left, section), r = rounded(right, section);
    if (t == 0 && b == 0 && l == 0 && r == 0)
        return image;
    const int width = static_cast<int>(image->width), height = static_cast<int>(image->height);
    const int w = width - r - l, h = height - b - t;
    VideoContext& video = VideoContext::of(section);
    if (video.keepSize) {
        float colour[4] = { 0, 0, 0, 0 };
        if (auto* render = dynamic_cast<Render::RenderSection*>(&video); render && render->scene)
            for (int i = 0; i < 4; ++i)
                colour[i] = render->scene->background[static_cast<size_t>(i)];
        if (w < 1 || h < 1) {
            image->clear(colour[0], colour[1], colour[2], colour[3]);
            return image;
        }
        image->clearRect(colour, 0, 0, l, height);
        image->clearRect(colour, 0, 0, width, t);
        image->clearRect(colour, width - r, 0, width, height);
        image->clearRect(colour, 0, height - b, width, height);
        return image;
    }
    if (w < 1 || h < 1)
        return nullptr;
    auto kept
        = Media::ResourceBuffer::createForOverwrite(static_cast<uint32_t>(w), static_cast<uint32_t>(h), image->format);
    kept->copyRegionFrom(*image, l, t, w, h);
    if (!moveCentre.value) {
        video.drawRecord.cx -= static_cast<float>(l - r) / 2;
        video.drawRecord.cy -= static_cast<float>(t - b) / 2;
    }
    return kept;
}

void ClipFilter::addAnchors(RenderContext& section, int width, int height)
{
    VideoContext& context = VideoContext::of(section);
    if (!context.anchorList || !context.focusObject || displayLock || context.layerLocked || !context.objectEffects)
        return;
    const auto& effects = *context.objectEffects;
    if (std::none_of(effects.begin(), effects.end(), [this](const auto& e) { return e.get() == this; }))
        return;
    const DrawRecord view = context.getOutputView();
    const Matrix4 matrix = context.getObjectMatrix(view) * context.getObjectMatrixWithCamera(view);
    // A drag edits the value of the section point the frame stands on, or the one value
    // of a static item.
    int index = Anchor::AnchorItem::currentFrameIndex;
    if (section.object) {
        if (section.frame == section.object->end)
            index = section.object->sectionCount();
        else if (section.position.offset == 0)
            index = section.position.sectionIndex;
    }
    const float hw = static_cast<float>(width) / 2, hh = static_cast<float>(height) / 2;
    // In a frame-sized pass the image keeps its size and the margins are painted over, so
    // the handles sit on the painted edges; otherwise the image is already cut and its own
    // edges are the margins' edges.
    const bool kept = context.keepSize;
    auto at = [&](const EffectItemNumber& item) { return static_cast<float>(rounded(item, section)); };
    struct Edge {
        const EffectItemNumber& item;
        uint32_t flag;
        Float4 point;
    };
    const Edge edges[4] = {
        { left, flagLeft, { kept ? at(left) - hw : -hw, 0, 0, 1 } },
        { top, flagTop, { 0, kept ? at(top) - hh : -hh, 0, 1 } },
        { right, flagRight, { kept ? hw - at(right) : hw, 0, 0, 1 } },
        { bottom, flagBottom, { 0, kept ? hh - at(bottom) : hh, 0, 1 } },
    };
    for (const Edge& edge : edges) {
        // A moving margin can be dragged only where it holds a value of its own.
        const bool moving = edge.item.movement && edge.item.movement != MovementList::noMove();
        if (moving && !edge.item.isAtValuePoint(section))
            continue;
        Anchor::AnchorItem* anchor = context.anchorList->addPoint(
            Anchor::AnchorSink::PointKind::filter, *this, index, edge.point, matrix, edge.flag);
        if (anchor) {
            anchor->matrix = matrix;
            anchor->point = anchor->current = edge.point;
        }
    }
}

bool ClipFilter::anchorEvent(Anchor::AnchorEvent& event)
{
    if (event.kind != Anchor::AnchorEvent::kindDrag)
        return false;
    if (!event.anchor || !event.list || !event.object)
        return true;
    Anchor::AnchorItem& anchor = *event.anchor;
    const Float4 local = event.list->cursorToLocal(anchor, event.cursorX, event.cursorY);
    const double dx = local.x - anchor.current.x, dy = local.y - anchor.current.y;
    bool changed = false;
    switch (anchor.flags & (flagLeft | flagRight | flagTop | flagBottom)) {
    case flagLeft:
        changed = left.addValueAtTarget(anchor.index, *event.object, dx);
        break;
    case flagRight:
        changed = right.addValueAtTarget(anchor.index, *event.object, -dx);
        break;
    case flagTop:
        changed = top.addValueAtTarget(anchor.index, *event.object, dy);
        break;
    case flagBottom:
        changed = bottom.addValueAtTarget(anchor.index, *event.object, -dy);
        break;
    default:
        break;
    }
    // An unchanged value keeps the old point, so small steps add up until they move it.
    if (changed)
        anchor.current = { local.x, local.y, local.z, 1 };
    return true;
}

} // namespace Effect
