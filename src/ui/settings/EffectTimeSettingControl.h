// The curve editor of the time-control pane: the curve of one number item's
// time-control movement drawn as points with symmetric handles. Points and handles are
// dragged with snapping (one drag is one undo step), points are added, deleted, copied
// and pasted from the context menu, and a press in the empty area scrubs the current
// frame within the target object.
#pragma once

#include <memory>
#include <vector>

#include "ui/settings/TimeCurve.h"
#include "window/WindowControlRenderTarget.h"

namespace Edit {
class EditService;
class Object;
class UpdateSection;
}

namespace Effect {
class EffectBase;
class EffectItemNumber;
}

namespace Window {
class BaseMenu;
class Painter;
}

namespace Component {

class EffectTimeSettingComponent;

class EffectTimeSettingControl : public Window::WindowControlRenderTarget {
public:
    using ControlAnchor = TimeCurve::ControlAnchor;
    // The style brushes of the curve and its points, by their place in the brush list.
    enum Brush { Anchor = 63, AnchorIn = 65, AnchorOut = 66, AnchorSelect = 67 };

    EffectTimeSettingControl(
        Window::LayoutVector& area, EffectTimeSettingComponent& component, Edit::EditService& edit, int y);
    ~EffectTimeSettingControl() override;

    // False when all three are the target already.
    bool setTarget(const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<Effect::EffectBase>& effect,
        Effect::EffectItemNumber* item);
    // False when there was no target.
    bool clearTarget();
    void setControlPoints(const std::vector<double>& list);
    std::vector<double> getControlParams() const;
    // Replaces the curve with a stored list as one undo step.
    void applyControlPoints(const std::vector<double>& list);
    void updateFrame(int frame);

    // The context menu's operations, each one undo step (copying changes nothing).
    void addControlPoint(double x, double y);
    void deleteControlPoint(int index);
    void copyControlPoints();
    void pasteControlPoints();

    void procMouseMove(int x, int y) override;
    void procDrag(int dx, int dy) override;
    void procLButtonDown(int x, int y) override;
    void procCaptureLost() override;
    void procContextMenu(int x, int y) override;
    // The context menu for a press at (a, b) of the control.
    void fillContextMenu(Window::BaseMenu& menu, int a, int b);
    void procPaint() override;
    void procMove() override;

    // The drawing, on any painter (the window's, or a recording in tests).
    void paint(Window::Painter& painter);
    TimeCurve::Frame frame() const { return { curveWidth, curveHeight }; }
    // Runs the hit test at a point of the control; repaints when the hover changed.
    void hitTest(int x, int y);

    EffectTimeSettingComponent& component;
    Edit::EditService& edit;
    int hoverPart = TimeCurve::none;
    int hoverIndex = -1;
    std::shared_ptr<Edit::Object> targetObject;
    std::shared_ptr<Effect::EffectBase> targetEffect;
    Effect::EffectItemNumber* targetItem = nullptr;
    int curveWidth = 0;
    int curveHeight = 0;
    int dragPart = TimeCurve::none;
    ControlAnchor dragStart;
    int dragIndex = -1;
    float frameProgress = -1.0f;
    std::vector<ControlAnchor> anchors;
    std::vector<double> copyBuffer;

private:
    // The edit of one change: an update section that refreshes this pane and tells the
    // object listeners; newStep begins (and records) an undo step of its own.
    void writeCurve(const std::vector<double>& list, bool newStep);
    TimeCurve::SnapLines snapLines() const;
    std::vector<double> sectionTimes() const;
    std::vector<double> pointPositions() const;
    // From the coordinates the mouse service reports (from the visible corner) to the
    // control's own.
    int localX(int x) const { return visibleRect.x + x - fullRect.x; }
    int localY(int y) const { return visibleRect.y + y - fullRect.y; }
    void scrub(int x);

    bool scrubbing_ = false;
};

} // namespace Component
