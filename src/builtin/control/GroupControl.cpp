// The group control's matrices. The walk makes an empty view for each group it meets;
// this control's drawing step fills it before any object of the group is drawn.
#include "builtin/control/GroupControl.h"

#include "effect/context/VideoContext.h"
#include "effect/core/ControlEffectNames.h"
#include "render/GroupView.h"
#include "render/RenderSection.h"

namespace Effect {

GroupControl::GroupControl()
    : BuiltinEffect(groupControlName, typeControl, mediaVideo, 1, L"オブジェクト制御")
{
    positionGroup = &group;
    zoomItem = &scale;
    rotationItem = &rotationZ;
}

Matrix4 GroupControl::groupMatrix(const RenderContext& section) const
{
    const auto value = [&](const EffectItemNumber& item) { return static_cast<float>(item.getValue(section)); };
    const float s = value(scale) / 100.0f;
    return Matrix4::rotationZ(value(rotationZ)) * Matrix4::rotationY(value(rotationY))
        * Matrix4::rotationX(value(rotationX)) * Matrix4::scaling(s, s, s)
        * Matrix4::translation(value(x), value(y), value(z));
}

bool GroupControl::isFlat(const RenderContext& section) const
{
    return scale.getValue(section) == 100 && z.getValue(section) == 0 && rotationX.getValue(section) == 0
        && rotationY.getValue(section) == 0 && rotationZ.getValue(section) == 0;
}

void GroupControl::controlVideo(RenderContext& context)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (!section || !section->groupViews || !section->currentObject)
        return;
    const std::shared_ptr<Render::GroupView> view = section->groupViews->slot(section->currentObject.get());
    if (!view)
        return;
    const Matrix4 own = groupMatrix(context);
    const bool flat = isFlat(context);
    // The enclosing group, when there is one, was filled earlier in this pass.
    if (Render::GroupView* outer = section->groupViews->find(section->drawRecord.group.get())) {
        view->fill(own * outer->group, outer->screen, outer->flat && flat);
        return;
    }
    const Media::RenderBuffer* frame = section->target;
    const float w = frame && frame->width ? static_cast<float>(frame->width) : 1.0f;
    const float h = frame && frame->height ? static_cast<float>(frame->height) : 1.0f;
    // The perspective of an outermost group is centred on the group's own X and Y.
    const Matrix4 screen
        = Matrix4::screen(static_cast<float>(x.getValue(context)), static_cast<float>(y.getValue(context)), w, h);
    view->fill(own, screen, flat);
}

DrawRecord GroupControl::getOutputView(RenderContext& context)
{
    // The group's own position, where its handles sit; the enclosing group's matrices,
    // which the record carries, take it to the screen.
    DrawRecord view = VideoContext::of(context).drawRecord;
    view.x += static_cast<float>(x.getValue(context));
    view.y += static_cast<float>(y.getValue(context));
    view.z += static_cast<float>(z.getValue(context));
    return view;
}

} // namespace Effect
