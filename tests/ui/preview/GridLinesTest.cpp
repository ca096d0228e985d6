// The preview's XY grid and free axes as grid lines of the frame.
#include <gtest/gtest.h>

#include <cmath>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "ui/preview/AnchorList.h"
#include "ui/preview/PreviewEditComponent.h"

namespace {

using Component::PreviewEditComponent;
using Preview::AnchorItem;

// Position in normalised frame coordinates: x for a vertical line, y for a horizontal one, with -1
// and 1 at the frame's edges and y pointing up.
struct Line {
    float a;
    bool vertical;
};

std::vector<Line> linesOf(const Preview::AnchorList& list)
{
    std::vector<Line> lines;
    for (const AnchorItem& item : list.items()) {
        EXPECT_EQ(item.kind, AnchorItem::kindGrid);
        EXPECT_EQ(item.flags, AnchorItem::flagSnapCollect);
        EXPECT_FALSE(item.effect);
        // The two x values must be exactly equal, not just close; a horizontal line has its ends
        // at different x.
        const bool vertical = item.points[0].x == item.points[1].x;
        lines.push_back({ vertical ? item.points[0].x : item.points[0].y, vertical });
    }
    return lines;
}

TEST(GridLinesTest, RegularLinesAndFreeAxes)
{
    Edit::EditService edit(nullptr, nullptr, nullptr);
    auto scene = edit.project.getOrCreateScene(0);
    // Free axes are given in pixels. X of -1 counts from the right: 199 ÷ 100 - 1 = 0.99. Y is
    // turned over: -10 is 90 from the top, so 1 - 90 ÷ 50 = -0.8. Positions outside the frame,
    // such as 250 or 200 - 300 = -100, give no line.
    struct Row {
        const char* name;
        int gridWidth, gridHeight;
        std::vector<int32_t> gridX, gridY;
        std::vector<Line> lines;
    };
    // A 200 × 100 frame: half sizes 100 and 50.
    const Row rows[] = {
        { "width 7 draws no vertical lines", 7, 0, {}, {}, {} },
        { "width 8 draws them from the centre out", 8, 0, {}, {}, {} },
        { "height 25: centre, ±0.5, ±1", 0, 25, {}, {},
            { { 0, false }, { 0.5f, false }, { -0.5f, false }, { 1, false }, { -1, false } } },
        { "free X axes from the left edge, negative ones from the right, beyond skipped", 0, 0, { 0, -1, 250, -300 },
            {}, { { -1, true }, { 0.99f, true } } },
        { "free Y axes from the top edge, negative ones from the bottom", 0, 0, {}, { 0, -10, 101 },
            { { 1, false }, { -0.8f, false } } },
    };
    for (const Row& row : rows) {
        scene->gridWidth = row.gridWidth;
        scene->gridHeight = row.gridHeight;
        scene->gridX = row.gridX;
        scene->gridY = row.gridY;
        Preview::AnchorList list;
        PreviewEditComponent::addGridLines(list, *scene, 200, 100);
        const auto lines = linesOf(list);
        // This row lists no expected lines although some are drawn, so it must leave before the
        // size check.
        if (row.gridWidth == 8) {
            EXPECT_EQ(lines.size(), 25u) << row.name; // 0, then ±k/12.5 for k = 1 … 12
            continue;
        }
        ASSERT_EQ(lines.size(), row.lines.size()) << row.name;
        // Lines are compared by index, so the builder's order counts: the centre first, then the
        // positive and the negative line of each step.
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].a, row.lines[i].a, 1e-5) << row.name << " " << i;
            EXPECT_EQ(lines[i].vertical, row.lines[i].vertical) << row.name << " " << i;
        }
    }
}

} // namespace
