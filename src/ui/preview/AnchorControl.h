// Preview::AnchorControl: the anchor interaction of the preview's video view: it holds the
// anchor list of the frame on screen, lays it out in pixels, draws it, tracks the anchor
// under the pointer and turns presses, drags and keys into anchor events for the effects
// that made the anchors. Every drag step runs inside an edit section; one drag is one
// undo step.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effect/anchor/AnchorEvent.h"
#include "ui/preview/AnchorCanvas.h"
#include "ui/preview/AnchorList.h"

namespace Edit {
class EditService;
class Scene;
} // namespace Edit

namespace Preview {

class AnchorControl {
public:
    enum class Button { left, right };
    // What a drag event sends: 1 drag step, 2 press, 3 double click, 4 right drag, 5 key.
    static constexpr int modeDrag = 1;
    static constexpr int modePress = 2;
    static constexpr int modeDoubleClick = 3;
    static constexpr int modeRightDrag = 4;
    static constexpr int modeKey = 5;

    explicit AnchorControl(Edit::EditService& edit);
    virtual ~AnchorControl();
    AnchorControl(const AnchorControl&) = delete;
    AnchorControl& operator=(const AnchorControl&) = delete;

    AnchorList& anchorList() { return list_; }
    // Stores a new frame rectangle and lays the anchors out again when it changed.
    void setFrameRect(const FrameRect& rect);
    // The view's width: markers stack at the right edge of the visible picture.
    void setViewWidth(float width) { viewWidth_ = width; }

    void layoutAnchors();
    void drawAnchorList(AnchorCanvas& canvas) const;
    AnchorItem* hitTestAnchor(float x, float y);
    AnchorItem* findCameraItem();

    void beginDrag(float x, float y, Button button, AnchorItem* item, bool ctrl, bool doubleClick);
    void dragTo(int x, int y);
    void endDrag();
    void sendKeyCommand(int command);

    // Input, as the view hands it on. Returns whether the view must repaint.
    bool procMouseMove(float x, float y);
    bool procMouseLeave();
    void procLButtonDown(float x, float y, bool ctrl, bool doubleClick);
    void procRButtonDown(float x, float y);
    // Whether a right-button press holds a camera anchor (the press may become a drag).
    bool cameraDragging() const { return dragMode_ == 2; }
    // A drag step: the offset from the press; shift locks the axis (and pans the camera),
    // control zooms the camera.
    void procDrag(int dx, int dy, bool shift, bool control = false);
    // A key while the button is held: the shortcut command first, then the arrows.
    bool procDragKey(int virtualKey);
    void procCaptureLost();
    // The hover text of the hovered anchor; empty when none is shown.
    std::wstring hoverText() const;

    // Seams to the panes around the view; empty ones are skipped.
    std::function<int(int virtualKey)> keyCommand; // shortcut command of a key, 0 for none
    std::function<void()> startMouseDrag; // the mouse service's drag from the press point
    std::function<void()> repaint;
    // Section of the focus object at the cursor and the setting pane's section view mode.
    std::function<std::pair<int, int>()> sectionView;
    // The edit options the anchors follow ("Edit" settings of the edit service by default).
    std::function<bool()> hideOtherAnchorsOnHover;

private:
    struct DragEvent;

    std::shared_ptr<Edit::Scene> scene() const;
    bool isSelected(const Edit::Object* object) const;
    Brush itemBrush(const AnchorItem& item) const;
    void drawItem(
        AnchorCanvas& canvas, const AnchorItem& item, const Brush& brush, float width, bool dashed, bool hovered) const;
    // A drag of item as it stands at the press.
    DragEvent dragOf(const AnchorItem& item, int mode) const;
    void addDragEvent(const AnchorItem& item, int mode);
    void recordForUndo(const AnchorItem& item);
    // The event about drag's anchor, with what every event carries; the caller adds the
    // cursor and the rest.
    Anchor::AnchorEvent eventOf(DragEvent& drag, int mode);
    void send(DragEvent& event, int mode, int command);
    void sendPress(const AnchorItem& item, int mode, bool* answer);

    Edit::EditService& edit_;
    FrameRect frame_;
    AnchorList list_;
    AnchorItem* hovered_ = nullptr;
    // Identity of the hovered item, kept across new lists.
    std::shared_ptr<Effect::EffectBase> hoveredEffect_;
    const Edit::Object* hoveredOwner_ = nullptr;
    int hoveredIndex_ = 0;
    uint32_t hoveredFlags_ = 0;
    std::vector<AnchorItem*> candidates_;
    float viewWidth_ = 0;
    bool shiftHeld_ = false;
    bool controlHeld_ = false;
    int dragMode_ = 0;
    int keyboardX_ = 0;
    int keyboardY_ = 0;
    float lastX_ = 0;
    float lastY_ = 0;
    std::vector<std::unique_ptr<DragEvent>> drags_;
    friend struct AnchorControlProbe; // tests read the drag running and its objects
};

} // namespace Preview
