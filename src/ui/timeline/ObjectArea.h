// The object area of the timeline without its window: hover, the press and drag modes
// (move, trim, section points, cursor, rectangle selection, pan, zoom, row height) with
// snapping, collision and one undo step per drag, the wheel, and the drawing of its rows.
// The toolkit control forwards its input here; tests drive it directly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/timeline/ObjectHitTest.h"
#include "window/Painter.h"

namespace Edit {
class EditService;
class Object;
class Scene;
class UpdateSection;
}

namespace Window {
class Canvas;
class StyleBrushList;
}

namespace Component {

class TimelineView;

class ObjectArea {
public:
    enum DragMode {
        idle = 0,
        moveObjects = 1,
        trimStartMode = 2,
        trimEndMode = 3,
        sectionMode = 4,
        cursorMode = 5,
        rectangleMode = 6,
        panMode = 7,
        zoomMode = 8,
        rowHeightMode = 9
    };
    enum class Cursor { arrow, sizeWE, sizeAll, no };

    struct HoverState {
        std::shared_ptr<Edit::Object> object;
        HitPart part = HitPart::body;
        int point = -1;
    };
    struct LayerExtent {
        int layer;
        int firstStart;
        int lastEnd;
    };
    struct Extent {
        int lowestLayer = 0;
        int highestLayer = 0;
        int earliestStart = 0;
        int latestEnd = 0;
        std::vector<LayerExtent> layers;
    };
    struct Rectangle {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int pressX = 0;
        int pressY = 0;
        int width = 0;
        int height = 0;
    };

    // What the area asks of the toolkit; every hook is optional.
    struct Hooks {
        std::function<int()> heldModifiers; // Alt 0x1000, Shift 0x2000, Ctrl 0x4000
        std::function<bool()> isDoubleClick;
        std::function<void(Cursor)> setCursor;
        std::function<void(int layer)> repaintLayer; // -1: the whole area
        // The drag time tip at area coordinates; an empty text hides it.
        std::function<void(const std::wstring& text, int x, int y)> showTimeTip;
        // The pointer's x in the area now (zoom drags).
        std::function<int()> pointerX;
        std::function<int()> pointerY;
        // The control that holds the Ctrl key for the selection (opaque to the edit model).
        void* control = nullptr;
    };

    ObjectArea(Edit::EditService& edit, TimelineView& view);

    Hooks hooks;

    // Input, in area pixels.
    void mouseMove(int x, int y);
    void mouseLeave();
    void leftPress(int x, int y);
    void rightPress(int x, int y);
    // Left drags get area coordinates, right drags offsets from the press point.
    void drag(int x, int y);
    bool dragKey(int key);
    void captureLost(); // release: the drag ends with the click selection
    void dragCancel(); // a shortcut ran during the drag
    void holdRelease();
    void wheel(int x, int y, int delta);

    // Selection commands of the menus.
    void selectAllObjects();
    void selectObjectsAfterFrame();
    void selectObjectsBeforeFrame();

    // The trims and section moves of one step; delta holds the applied value on return.
    void trimStart(int& delta);
    void trimEnd(int& delta);
    void moveObjectSectionFrame(int& delta);
    int moveLayerObjectSectionFrame(const Edit::Object& object, bool shift, int point, int delta) const;

    // Drawing: one row, or every visible row with the selection rectangle.
    void paint(Window::Canvas& canvas);
    void drawLayer(Window::Canvas& canvas, int layer);
    void setLook(Window::StyleBrushList* brushes, Window::TextFormat format);
    // Name top of the object strip for the row height and the font's line height.
    void setTextTop(int lineHeight);

    // Focus mirror: follows the scene's focus object so that old and new rows repaint.
    void setFocusMirror(const std::shared_ptr<Edit::Object>& object);

    const HoverState& hover() const { return hover_; }
    // The hover tooltip of an object: its first effect's name, its name, start and length.
    std::wstring tooltipText(const Edit::Object& object) const;
    const ObjectHitTest& hitTest() const { return hitTest_; }

private:
    int modifiers() const { return hooks.heldModifiers ? hooks.heldModifiers() : 0; }
    bool ctrl() const;
    bool shift() const;
    bool alt() const;
    bool doubleClick() const { return hooks.isDoubleClick && hooks.isDoubleClick(); }
    void setCursor(Cursor cursor) const;
    void repaint(int layer) const;
    void clearHover();
    int selectedCount() const;
    std::vector<std::shared_ptr<Edit::Object>>& selection() const;

    void setDragMode(DragMode mode, int x, int y);
    void startDragMode(DragMode mode, int x, int y);
    void computeExtent();
    void moveSelection(int x, int y);
    void snapDragDelta(int& delta) const;
    void applyMoveDelta(int dl, int df);
    bool resolveMoveCollision(int& dl, int& df, int requested);
    bool testFree(int L, int base, int& c) const;
    void selectObjectsInArea();
    void endDrag(bool runClickSelection);
    void finishDrag();
    void notifyTrimmedInputs();
    void cursorDrag(int x);
    void openEdit(const std::function<void(Edit::UpdateSection&)>& change, bool layersChanged);

    void prepareEdgeDrag();
    void prepareSectionDrag();
    int limitStartMove(const Edit::Object& object, int delta) const;
    int limitEndMove(const Edit::Object& object, int delta) const;
    void moveStarts(Edit::Scene& scene, int a, int& d, bool related);
    void moveEnds(Edit::Scene& scene, int a, int& d, bool related);
    void repaintAfterStep(bool lastFrameChanged);
    bool isRelated(const Edit::Object& object) const;
    void showDragTimeTip();

    void drawObjects(Window::Canvas& canvas, int layer, int width);
    void drawOverlays(Window::Canvas& canvas, int layer, int width);
    // The object's sound between its pixel edges; true when its name is to stay hidden.
    bool drawWaveform(Window::Canvas& canvas, const Edit::Object& object, int64_t left, int64_t right, int width);
    std::wstring objectName(const Edit::Object& object) const;
    // How many leading characters of a name can show in room pixels.
    size_t visibleLength(Window::Canvas& canvas, const std::wstring& name, int room);

    Edit::EditService& edit_;
    TimelineView& view_;
    ObjectHitTest hitTest_;
    HoverState hover_;
    std::shared_ptr<Edit::Object> focusMirror_;
    Window::StyleBrushList* brushes_ = nullptr;
    Window::TextFormat format_;
    // Advance of each character in the format, less one pixel, measured once.
    std::unordered_map<wchar_t, int> advances_;
    int nameTop_ = 6;

    // Drag state.
    DragMode mode_ = idle;
    bool side_ = false;
    bool moved_ = false;
    bool undoOpen_ = false;
    std::shared_ptr<Edit::Object> pressObject_;
    HitPart pressPart_ = HitPart::body;
    int pressPoint_ = -1;
    int pressFirstLayer_ = 0;
    int pressFirstFrame_ = 0;
    int pressLayer_ = 0;
    int pressFrame_ = 0;
    int runLayer_ = 0;
    int runFrame_ = 0;
    int pressSelectionStart_ = 0;
    Extent extent_;
    std::vector<int> savedFrames_;
    std::vector<int> sectionPoints_;
    // Neighbours whose opposite edge follows the trimmed edge.
    std::vector<const Edit::Object*> related_;
    int savedZoom_ = 0;
    int savedRowHeight_ = 0;
    Rectangle rect_;
    friend struct ObjectAreaProbe; // tests read the drag running
};

} // namespace Component
