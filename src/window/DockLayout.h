// The layout engine of the docked panes: keeps their fractions consistent in five
// areas, makes room for a pane being shown, and moves the separators between panes,
// exchanging two panes of an area when one separator is dragged past the other.
#pragma once

#include <vector>

#include "window/DockedPane.h"

namespace Window {

class DockLayout {
public:
    // One pane of the separator being hovered or dragged, with the edge on the
    // separator line and the opposite edge on the same axis.
    struct DragEntry {
        DockedPane* pane;
        int separatorEdge;
        int farEdge;
    };
    enum class DragResult { none, moved, exchangeZone, exchanged, ended };

    static constexpr int minimumSpanPixels = 24;
    static constexpr float minimumSpan = 0.001f;
    static constexpr float tolerance = 1e-4f;

    // The docked panes in registration order; not owned.
    std::vector<DockedPane*> docked;

    // W x H of the docking area and the separator size S.
    void setArea(int width, int height, int separator);
    int width() const { return width_; }
    int height() const { return height_; }

    PaneRect paneRect(const DockedPane& pane) const;

    void normalizeLayout();
    void makeRoomForClient(DockedPane& pane);
    std::vector<DockedPane*> getAreaClients(int area) const;
    std::vector<DockedPane*> getSortedAreaClients(int area) const;

    bool hitSeparator(int x, int y);
    bool collectSeparatorLine();
    // Moves the separator dx, dy pixels from the press point.
    DragResult dragSeparator(int dx, int dy);
    // False when the drag ended because no separator was left to drag.
    bool exchangeClients(bool towardStart, int& pointX, int& pointY);
    void clearDrag() { dragSet_.clear(); }

    const std::vector<DragEntry>& dragSet() const { return dragSet_; }
    // Where the drag goes on after the last exchange, in client pixels.
    int exchangeX() const { return exchangeX_; }
    int exchangeY() const { return exchangeY_; }
    bool horizontal() const { return horizontal_; }

private:
    bool extendLine(bool towardEnd);
    DockedPane* findContinuation(const DockedPane* end, int separatorEdge, int backEdge, float at) const;
    void setEdges(DragEntry& entry, bool firstSide) const;

    int width_ = 0;
    int height_ = 0;
    int separator_ = 5;
    std::vector<DragEntry> dragSet_;
    bool horizontal_ = false;
    float split_ = 0.0f;
    int exchangeX_ = 0;
    int exchangeY_ = 0;
};

} // namespace Window
