// Where a docked pane lies: four fractions of the docking area and its area number.
#pragma once

namespace Window {

struct DockedPane {
    enum Area { left = 0, right = 1, top = 2, bottom = 3, centre = 4 };
    // left, top, right, bottom in that order, so an edge can be named by its index.
    float edges[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    int area = centre;
    bool hide = false;
    bool group = false;

    float& edge(int index) { return edges[index]; }
    float edge(int index) const { return edges[index]; }
};

// A pane's rectangle in client pixels of the main window.
struct PaneRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

} // namespace Window
