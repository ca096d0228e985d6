// The view model's arithmetic: visible counts, scroll ranges that grow at once and shrink
// only when forced, the zoom that keeps a frame in place, cursor and range selection.
#include "ui/timeline/TimelineView.h"

#include <algorithm>

#include "edit/EditLock.h"
#include "edit/EditService.h"
#include "edit/FrameZoom.h"
#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "foundation/Exception.h"

namespace Component {

namespace {

// Keeps track of which part of the current scene the timeline shows, and turns changes of zoom,
// scroll position, cursor, range and playback into Refresh notices. Scene fields are written
// through writeView(), which sees to the edit lock. updateLayerView() and updateFrameView()
// recompute visible counts and ranges but send no Refresh, so that is up to their callers.
// setPaneSize() merely stores the size, so the update calls have to follow it. The drawnCursor
// fields remember the cursor last announced, which lets the follow functions skip repeats.
int strictLayout(const System::IniFile& style, const char* key) { return style.getSection("Layout").find(key).toInt(); }

} // namespace

TimelineView::TimelineView(Edit::EditService& edit, const System::IniFile& style, System::IniFile* store)
    : timeGaugeHeight(strictLayout(style, "TimeGaugeHeight"))
    , layerHeaderWidth(strictLayout(style, "LayerHeaderWidth"))
    , scrollBarSize(style.getSection("Layout").find("ScrollBarSize").toInt(20))
    , layerHeight(strictLayout(style, "LayerHeight"))
    , layerHeightMin(layerHeight)
    , layerHeightMax(layerHeight)
    , edit_(edit)
{
    if (store)
        binding_ = std::make_unique<System::Config::Binding>(options, *store);
    loadLayerHeightMenu(style);
    // scene() dereferences the current scene, so the service must have one before a view is built.
    zoomGaugeIndex = Edit::FrameZoom::indexOf(scene().zoom.value);
}

TimelineView::~TimelineView() = default;

void TimelineView::loadLayerHeightMenu(const System::IniFile& style)
{
    const auto layout = style.getSection("Layout");
    // Reading stops at the first missing or malformed entry and keeps those before it: without
    // LayerHeightMenu3, LayerHeightMenu4 is not read. Each height also widens the limits that
    // setLayerHeight() clamps to.
    for (int i = 0; i < 10; ++i) {
        const auto& value = layout.find("LayerHeightMenu" + std::to_string(i));
        if (value.text.empty())
            return;
        try {
            const auto pieces = value.split(",");
            if (pieces.size() != 2)
                return;
            LayerHeightEntry entry { pieces[0].toString(), pieces[1].toInt() };
            layerHeightMenu.push_back(entry);
            layerHeightMin = std::min(layerHeightMin, entry.height);
            layerHeightMax = std::max(layerHeightMax, entry.height);
        } catch (const System::Exception&) {
            return;
        }
    }
}

Edit::Scene& TimelineView::scene() const { return *edit_.currentScene(); }

void TimelineView::setPaneSize(int width, int height)
{
    paneWidth_ = width;
    paneHeight_ = height;
}

int TimelineView::objectAreaWidth() const { return std::max(0, paneWidth_ - layerHeaderWidth - scrollBarSize); }
int TimelineView::objectAreaHeight() const { return std::max(0, paneHeight_ - timeGaugeHeight - scrollBarSize); }

int TimelineView::firstFrame() const { return scene().displayFrame; }
int TimelineView::firstLayer() const { return scene().displayLayer; }
int TimelineView::zoom() const { return std::max(scene().zoom.value, 1); }

// Zoom is in pixels per 10000 frames, and the 5000 rounds to the nearest pixel. With a zoom of
// 1000 and a first frame of 100, frame 114 gives 1 and frame 115 gives 2.
int64_t TimelineView::xOfFrame(int64_t frame) const { return ((frame - firstFrame()) * zoom() + 5000) / 10000; }
// Truncates where xOfFrame() rounds, so the two are not exact inverses: with the same values, x of
// 2 gives frame 120, although frame 115 is drawn there too.
int64_t TimelineView::frameAtX(int64_t x) const { return x * 10000 / zoom() + firstFrame(); }
// The result can lie past the last layer, so a caller that needs an existing one has to clamp it.
int TimelineView::layerAtY(int y) const { return y / std::max(layerHeight, 1) + firstLayer(); }

void TimelineView::writeView(const std::function<void(Edit::Scene&)>& write) const
{
    auto& lock = edit_.editLock();
    bool locked = false;
    try {
        lock.lock();
        locked = true;
    } catch (const System::Exception&) {
        // This thread is inside an edit section: it holds the lock already.
    }
    // Unlocks even when write throws, but just when this call took the lock, so an enclosing edit
    // section keeps its own.
    struct Unlock {
        Edit::EditLock& lock;
        bool locked;
        ~Unlock()
        {
            if (locked)
                lock.unlock();
        }
    } unlock { lock, locked };
    write(scene());
}

void TimelineView::ensureLayerSlots()
{
    const int wanted = std::min(layerRange, Edit::LayerObjectManager::layerLimit - 1);
    if (wanted < scene().layerCount())
        return;
    writeView([wanted](Edit::Scene& scene) { scene.expandLayer(wanted); });
}

bool TimelineView::updateLayerView(int first, bool force)
{
    const int height = std::max(layerHeight, 1);
    // The extra row is the one cut off at the bottom: 350 pixels at a height of 35 give 11. With a
    // last layer of 20, the wanted range is 25, which leaves 14 as the highest first layer.
    int visible = (paneHeight_ - timeGaugeHeight - scrollBarSize) / height + 1;
    if (visible <= 0)
        visible = 0;
    const int wanted = std::max(visible, scene().lastLayer + visible / 2);
    if (layerRange < wanted || force)
        layerRange = wanted;
    first = std::clamp(first, 0, std::max(0, layerRange - visible));
    writeView([first](Edit::Scene& scene) { scene.displayLayer = first; });
    visibleLayers = visible;
    // Has to come after layerRange is settled, since that decides how many slots are wanted.
    ensureLayerSlots();
    const ScrollState wantedBar { 0, layerRange, first, first + visible, 1 };
    if (verticalBar == wantedBar)
        return false;
    verticalBar = wantedBar;
    return true;
}

bool TimelineView::updateFrameView(int first, bool force)
{
    // Worked out in 64 bits and capped before the cast, since a wide pane at a small zoom could
    // exceed an int. At a zoom of 1000, 1000 pixels show 10001 frames.
    int64_t visible64 = int64_t(paneWidth_ - layerHeaderWidth - scrollBarSize) * 10000 / zoom() + 1;
    const int visible = visible64 <= 0 ? 0 : static_cast<int>(std::min<int64_t>(visible64, INT32_MAX / 2));
    const int wanted = std::max(visible, scene().lastFrame + visible / 2);
    if (frameRange < wanted || force)
        frameRange = wanted;
    first = std::clamp(first, 0, std::max(0, frameRange - visible));
    // Compared before both values are overwritten. The event goes out after the write, so its
    // listeners find the new position in the scene.
    const bool moved = first != scene().displayFrame || visible != visibleFrames;
    writeView([first](Edit::Scene& scene) { scene.displayFrame = first; });
    visibleFrames = visible;
    if (moved)
        if (auto* events = edit_.events())
            events->visibleRange.notify(first, visible);
    const ScrollState wantedBar { 0, frameRange, first, first + visible, 100 };
    if (horizontalBar == wantedBar)
        return false;
    horizontalBar = wantedBar;
    return true;
}

void TimelineView::applyFrameZoom(int32_t value)
{
    const int32_t clamped = Edit::FrameZoom::clamp(value);
    writeView([clamped](Edit::Scene& scene) {
        scene.zoom.value = clamped;
        // The callback clamps a value passed to it later as well, but it does not update the view.
        scene.zoom.onChange = [&scene](int32_t v) { scene.zoom.value = Edit::FrameZoom::clamp(v); };
    });
    zoomGaugeIndex = Edit::FrameZoom::indexOf(clamped);
    // The number of visible frames depends on the zoom, so it is recomputed even though the first
    // frame is kept.
    updateFrameView(firstFrame(), false);
}

void TimelineView::setFrameRangeView(int layer, int frame)
{
    // Two statements, because a single || expression would skip the frame update once the layer
    // update returned true.
    const bool layers = updateLayerView(layer, false);
    const bool frames = updateFrameView(frame, false);
    if (layers || frames)
        refresh(false, layers, frames, false, -1);
}

bool TimelineView::setViewAndCursor(int layer, int frame, int cursorFrame, int cursorLayer)
{
    const bool layers = updateLayerView(layer, false);
    const bool frames = updateFrameView(frame, false);
    bool cursor = false;
    const int clamped = std::clamp(cursorFrame, 0, std::max(scene().lastFrame, 0));
    if (clamped != scene().cursorFrame) {
        writeView([clamped](Edit::Scene& scene) { scene.cursorFrame = clamped; });
        trackCursorSelection(clamped);
        cursor = true;
    }
    bool layerChanged = false;
    if (cursorLayer != -1)
        layerChanged = setCurrentLayer(cursorLayer);
    if (layers || frames || cursor || layerChanged) {
        refresh(true, layers || layerChanged, frames, cursor, -1);
        return true;
    }
    return false;
}

void TimelineView::setFrameZoom(int32_t value, int frame, bool keepFirst)
{
    // The pixel is taken before the zoom changes. With first frame 1000 and zoom 1000, frame 3000
    // sits at 200; at zoom 2000 those 200 pixels span 1000 frames, so the view starts at 2000 and
    // the frame stays put. Near the ends of the range the start is clamped and the frame shifts.
    const int64_t x = xOfFrame(frame);
    applyFrameZoom(value);
    const int64_t first = keepFirst ? frame : frame - x * 10000 / zoom();
    updateFrameView(static_cast<int>(std::clamp<int64_t>(first, INT32_MIN, INT32_MAX)), false);
    Refresh r;
    r.zoom = true;
    emit(r);
}

void TimelineView::setLayerHeight(int height)
{
    layerHeight = std::clamp(height, layerHeightMin, layerHeightMax);
    updateLayerView(firstLayer(), false);
    Refresh r;
    r.whole = true;
    emit(r);
}

void TimelineView::stepLayerHeight(int n)
{
    if (layerHeightMenu.empty())
        return;
    const int count = static_cast<int>(layerHeightMenu.size());
    int i = 0;
    for (; i < count; ++i) {
        const int h = layerHeightMenu[static_cast<size_t>(i)].height;
        if (h == layerHeight)
            break;
        // The height lies between two entries and i is the larger, so a step up is already partly
        // made. For entries of 20, 30 and 40 and a height of 35, +1 picks 40 and -1 picks 30. This
        // relies on ascending heights.
        if (h > layerHeight) {
            if (n > 0)
                --n;
            break;
        }
    }
    setLayerHeight(layerHeightMenu[static_cast<size_t>(std::clamp(i + n, 0, count - 1))].height);
}

int TimelineView::getScrollFrameForX(int x) const
{
    const int first = firstFrame();
    const int width = objectAreaWidth();
    // Scrolls further the farther x lies outside: at a zoom of 1000, x of -10 goes back 100
    // frames, but not below 0.
    if (x < 0)
        return static_cast<int>(std::max<int64_t>(0, first - int64_t(-x) * 10000 / zoom()));
    if (x < width)
        return first;
    // An x equal to the width is already one pixel outside, hence the +1. The limit is the highest
    // first frame that updateFrameView() accepts.
    return static_cast<int>(
        std::min<int64_t>(frameRange - visibleFrames, first + int64_t(x - width + 1) * 10000 / zoom()));
}

void TimelineView::trackCursorSelection(int frame)
{
    // Unless the mode is on and Shift is held, the anchor just follows the cursor. Otherwise the
    // range spans both: from an anchor of 100, moving to 80 selects 80 to 100, and moving on to
    // 130 selects 100 to 130.
    if (!edit_.moveFrameSelectRangeMode || !(modifiers() & shiftKey)) {
        selectionAnchor = frame;
        return;
    }
    const int start = std::min(frame, selectionAnchor);
    const int end = std::max(frame, selectionAnchor);
    if (start == scene().rangeStart && end == scene().rangeEnd)
        return;
    writeView([start, end](Edit::Scene& scene) {
        scene.rangeStart = start;
        scene.rangeEnd = end;
    });
    if (auto* events = edit_.events())
        events->selectedRange.notify(start, end);
}

void TimelineView::setSelectedFrameRange(int a, int b)
{
    const int s = scene().rangeStart;
    const int e = scene().rangeEnd;
    const int last = scene().lastFrame;
    int start = a;
    int end = b;
    // One negative end keeps the present one where it still fits. With 50 to 100 selected, (-1,
    // 80) gives 50 to 80 and (-1, 30) gives 0 to 30, while (120, -1) runs to the last frame,
    // swapped if that comes before 120. Two negative ends clear the range.
    if (a < 0 && b >= 0) {
        start = (s >= 0 && s <= b) ? s : 0;
    } else if (a >= 0 && b < 0) {
        if (e >= 0 && a <= e) {
            end = e;
        } else {
            end = last;
            if (start > end)
                std::swap(start, end);
        }
    } else if (a >= 0 && b >= 0 && a > b) {
        std::swap(start, end);
    }
    if (start == s && end == e)
        return;
    writeView([start, end](Edit::Scene& scene) {
        scene.rangeStart = start;
        scene.rangeEnd = end;
    });
    Refresh r;
    r.frames = true;
    emit(r);
    if (auto* events = edit_.events())
        events->selectedRange.notify(start, end);
}

bool TimelineView::setCurrentLayer(int layer)
{
    layer = std::clamp(layer, 0, std::max(scene().layerCount() - 1, 0));
    // No Refresh is sent here; a true result tells the caller that one is due.
    if (layer == scene().cursorLayer)
        return false;
    writeView([layer](Edit::Scene& scene) { scene.cursorLayer = layer; });
    if (auto* events = edit_.events())
        events->selectedLayer.notify(layer);
    return true;
}

void TimelineView::refresh(bool objects, bool layers, bool frames, bool cursor, int layer)
{
    if (layers)
        drawnCursorLayer = scene().cursorLayer;
    if (frames || cursor)
        drawnCursorFrame = scene().cursorFrame;
    Refresh r;
    r.objects = objects || layers || frames || cursor;
    r.layers = layers;
    r.frames = frames;
    r.cursor = cursor;
    // A single layer is named just when nothing wider changed; otherwise -1 stands for no
    // particular layer.
    r.layer = (layers || frames || cursor) ? -1 : layer;
    emit(r);
}

void TimelineView::followCursorFrame(int frame)
{
    if (frame == drawnCursorFrame)
        return;
    trackCursorSelection(frame);
    // A cursor out of view is brought to the middle: with 200 visible frames, frame 1000 asks for
    // a view from 900.
    if (frame < firstFrame() || frame > firstFrame() + visibleFrames)
        updateFrameView(frame - visibleFrames / 2, false);
    drawnCursorFrame = frame;
    Refresh r;
    r.cursor = true;
    r.objects = true;
    emit(r);
}

void TimelineView::followCursorLayer(int layer)
{
    if (layer == drawnCursorLayer)
        return;
    if (layer < firstLayer() || layer > firstLayer() + visibleLayers)
        updateLayerView(layer - visibleLayers / 2, false);
    refresh(true, true, false, false, -1);
}

void TimelineView::refreshObjects()
{
    // Forced, so that the ranges can shrink after objects are removed; the cursor is then pulled
    // back to the last frame.
    const bool layers = updateLayerView(firstLayer(), true);
    const bool frames = updateFrameView(firstFrame(), true);
    const int clamped = std::clamp(scene().cursorFrame, 0, std::max(scene().lastFrame, 0));
    const bool cursor = clamped != scene().cursorFrame;
    if (cursor) {
        writeView([clamped](Edit::Scene& scene) { scene.cursorFrame = clamped; });
        trackCursorSelection(clamped);
    }
    refresh(true, layers, frames, cursor, -1);
}

void TimelineView::refreshObjectsAt(int layer)
{
    // Not forced, so the ranges can grow but not shrink. The redraw stays limited to the one layer
    // if neither scroll bar changed.
    const bool layers = updateLayerView(firstLayer(), false);
    const bool frames = updateFrameView(firstFrame(), false);
    refresh(true, layers, frames, false, layer);
}

void TimelineView::refreshScene()
{
    applyFrameZoom(scene().zoom.value);
    updateLayerView(firstLayer(), true);
    updateFrameView(firstFrame(), true);
    // Taken from the scene now shown; otherwise a Shift selection would extend from the former
    // anchor, and the follow functions could take a new position for one already drawn.
    selectionAnchor = scene().cursorFrame;
    drawnCursorFrame = scene().cursorFrame;
    drawnCursorLayer = scene().cursorLayer;
    Refresh r;
    r.whole = true;
    emit(r);
}

void TimelineView::followPlaybackFrame(int frame)
{
    if (frame == playFrame_)
        return;
    playFrame_ = frame;
    Refresh r;
    r.cursor = true; // the ruler and the object area draw the player cursor
    if (frame < firstFrame() || frame > firstFrame() + visibleFrames) {
        // Playback turns pages: the frame becomes the left edge, not the middle as in
        // followCursorFrame(), and the scene's cursor frame is left alone.
        updateFrameView(frame, false);
        r.frames = true;
        r.objects = true;
    }
    emit(r);
}

void TimelineView::endPlayback()
{
    if (playFrame_ < 0)
        return;
    playFrame_ = -1;
    Refresh r;
    r.cursor = true;
    emit(r);
}

void TimelineView::emit(const Refresh& refresh) const
{
    if (onRefresh)
        onRefresh(refresh);
}

} // namespace Component
