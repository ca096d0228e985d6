// The timeline's view model: which layers and frames are visible, the zoom, the row
// height, the cursor as drawn, the frame-range selection and the timeline options. The
// pane's controls read it and call it; it tells the pane what to repaint.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "foundation/IniFile.h"

namespace Edit {
class EditService;
class Scene;
}

namespace Component {

class TimelineView {
public:
    // What a view change asks the pane to repaint; layer -1 is every row.
    struct Refresh {
        bool objects = false;
        bool layers = false;
        bool frames = false;
        bool cursor = false;
        int layer = -1;
        bool zoom = false; // zoom gauge, horizontal bar, ruler and object area
        bool whole = false; // every control of the pane
    };
    // Range and visible part of a scroll bar, as the bar shows them.
    struct ScrollState {
        int minimum = 0;
        int maximum = 0;
        int viewStart = 0;
        int viewEnd = 0;
        int step = 1;
        bool operator==(const ScrollState&) const = default;
    };
    struct LayerHeightEntry {
        std::wstring name;
        int height;
    };
    // Modifier bits as the key codes carry them.
    static constexpr int altKey = 0x1000;
    static constexpr int shiftKey = 0x2000;
    static constexpr int ctrlKey = 0x4000;

    // Sizes come from the style's "Layout" section; a missing or malformed
    // "TimeGaugeHeight", "LayerHeaderWidth" or "LayerHeight" throws. The options load from
    // store (none: defaults) and are written back when the view goes.
    TimelineView(Edit::EditService& edit, const System::IniFile& style, System::IniFile* store);
    ~TimelineView();
    TimelineView(const TimelineView&) = delete;
    TimelineView& operator=(const TimelineView&) = delete;

    Edit::Scene& scene() const;

    // The pane's client size; the next view update uses it.
    void setPaneSize(int width, int height);
    int objectAreaWidth() const;
    int objectAreaHeight() const;

    int64_t xOfFrame(int64_t frame) const;
    int64_t frameAtX(int64_t x) const;
    int layerAtY(int y) const;
    int firstFrame() const;
    int firstLayer() const;
    int zoom() const;

    bool updateLayerView(int first, bool force);
    bool updateFrameView(int first, bool force);
    void applyFrameZoom(int32_t zoom);
    void setFrameRangeView(int firstLayer, int firstFrame);
    bool setViewAndCursor(int firstLayer, int firstFrame, int cursorFrame, int cursorLayer);
    void setFrameZoom(int32_t zoom, int frame, bool keepFirst);
    void setLayerHeight(int height);
    void stepLayerHeight(int n);
    int getScrollFrameForX(int x) const;
    void trackCursorSelection(int frame);
    void setSelectedFrameRange(int start, int end);
    bool setCurrentLayer(int layer);
    void refresh(bool objects, bool layers, bool frames, bool cursor, int layer);

    // Reactions to the listeners.
    void followCursorFrame(int frame);
    void followCursorLayer(int layer);
    void refreshObjects();
    void refreshObjectsAt(int layer);
    void refreshScene();
    // The preview's playback showed frame: the view pages to it and the player cursor
    // moves there; endPlayback takes the player cursor away.
    void followPlaybackFrame(int frame);
    void endPlayback();
    // The frame playback shows, drawn as the player cursor; -1 while nothing plays.
    int playFrame() const { return playFrame_; }

    // Writes view state of the scene under the edit lock that render threads read it
    // under. Runs directly when this thread already holds the lock (a listener called
    // from inside an edit section).
    void writeView(const std::function<void(Edit::Scene&)>& write) const;

    // Asked for the modifier keys held now (tests set it).
    std::function<int()> heldModifiers;
    // Receives what to repaint.
    std::function<void(const Refresh&)> onRefresh;

    // Timeline options, section "Edit".
    System::Config::Group options { "Edit" };
    System::Config::Int displayLayerRange { options, "DisplayLayerRange", 1 };
    System::Config::Int tempoGrid { options, "TempoGrid", 0 };
    System::Config::Int showMoveObjectTime { options, "ShowMoveObjectTime", 1 };
    System::Config::Int layerWheelMode { options, "LayerWheelMode", 0 };
    System::Config::Int displayObjectNameFromHead { options, "DisplayObjectNameFromHead", 0 };
    System::Config::Int displayWaveform { options, "DisplayWaveform", 1 };
    System::Config::Int hideObjectNameWaveform { options, "HideObjectNameWaveform", 0 };
    System::Config::Int displayAbsoluteWaveform { options, "DisplayAbsoluteWaveform", 0 };
    System::Config::Int displayScrollBarUp { options, "displayScrollBarUp", 0 };
    System::Config::Int separateVideoAudio { options, "SeparateVideoAudio", 0 };
    System::Config::Int displayFrameCursorWide { options, "DisplayFrameCursorWide", 1 };

    // Sizes in pixels.
    const int timeGaugeHeight;
    const int layerHeaderWidth;
    const int scrollBarSize;
    int layerHeight;
    int layerHeightMin;
    int layerHeightMax;
    std::vector<LayerHeightEntry> layerHeightMenu;

    // View counters.
    int visibleLayers = 0;
    int visibleFrames = 0;
    int layerRange = 0;
    int frameRange = 0;
    int drawnCursorFrame = 0;
    int drawnCursorLayer = 0;
    int selectionAnchor = 0;
    // The layer under the mouse in the layer header (-1 none), drawn by both columns.
    int hoveredLayer = -1;
    int zoomGaugeIndex = 0;
    ScrollState verticalBar;
    ScrollState horizontalBar;

private:
    void loadLayerHeightMenu(const System::IniFile& style);
    void emit(const Refresh& refresh) const;
    int modifiers() const { return heldModifiers ? heldModifiers() : 0; }
    int playFrame_ = -1;
    // Gives the scene slots for every row the view can show, without an edit of the project.
    void ensureLayerSlots();

    Edit::EditService& edit_;
    std::unique_ptr<System::Config::Binding> binding_;
    int paneWidth_ = 0;
    int paneHeight_ = 0;
};

} // namespace Component
