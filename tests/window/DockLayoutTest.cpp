// The docking engine on fractions: normalise, make room, separator hit and line,
// separator drag with its minimum span, and the exchange of two panes of an area.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "window/DockLayout.h"

namespace {

using Window::DockedPane;
using Window::DockLayout;

// The edges go in as left, top, right, bottom, the index order 0 to 3 that the tests read back;
// all of them are fractions of the whole docking area, not pixels.
DockedPane pane(int area, float left, float top, float right, float bottom)
{
    DockedPane p;
    p.area = area;
    p.edges[0] = left;
    p.edges[1] = top;
    p.edges[2] = right;
    p.edges[3] = bottom;
    return p;
}

// Compares with a tolerance of 1e-5, since the edges are floats that the layout has scaled; the
// label and the edge index name the failing side.
void expectEdges(const DockedPane& p, std::array<float, 4> expected, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(p.edges[i], expected[size_t(i)], 1e-5) << what << " edge " << i;
}

class Docking : public testing::Test {
protected:
    // With a width of 1000 a drag of 100 pixels is a fraction of 0.1, and with a height of 600 a
    // drag of 60 pixels is the same; the separator takes 5 pixels.
    Docking() { layout.setArea(1000, 600, 5); }
    // The layout keeps pointers and changes the panes in place, so each test declares its panes as
    // locals that outlive its last use of the layout and reads the results from them.
    void dock(std::vector<DockedPane*> panes)
    {
        layout.docked = std::move(panes);
        layout.normalizeLayout();
    }
    DockLayout layout;
};

TEST_F(Docking, NormaliseClampsAndFitsTheFiveAreas)
{
    // Both edges outside the range are pulled to the nearest limit: -0.5 becomes 0 and 2 becomes
    // 1.
    DockedPane left = pane(DockedPane::left, -0.5f, 0, 0.25f, 2); // read from a damaged ini
    DockedPane right = pane(DockedPane::right, 0.8f, 0, 1, 1);
    DockedPane top = pane(DockedPane::top, 0.25f, 0.3f, 0.8f, 0.3f); // no extent at all
    DockedPane centre = pane(DockedPane::centre, 0.25f, 0.3f, 0.8f, 0.7f);
    DockedPane bottom = pane(DockedPane::bottom, 0.25f, 0.7f, 0.8f, 0.5f); // bottom above top
    dock({ &left, &right, &top, &centre, &bottom });
    expectEdges(left, { 0, 0, 0.25f, 1 }, "left");
    expectEdges(right, { 0.8f, 0, 1, 1 }, "right");
    // The size of that share is left open; what counts is that the top area ends below its start.
    EXPECT_GT(top.edges[3], top.edges[1]) << "an area without extent still gets a share";
    EXPECT_NEAR(top.edges[0], 0.25f, 1e-5);
    EXPECT_NEAR(top.edges[2], 0.8f, 1e-5);
    // Top, centre and bottom must tile their column without a gap, so each one starts where its
    // neighbour ends and the last one reaches 1, although the input left the bottom area inverted.
    EXPECT_NEAR(centre.edges[1], top.edges[3], 1e-6);
    EXPECT_NEAR(centre.edges[3], bottom.edges[1], 1e-6);
    EXPECT_NEAR(bottom.edges[3], 1, 1e-6);
}

TEST_F(Docking, PanesOfOneAreaStackAndKeepTheirRelativeSizes)
{
    // The two heights are 0.6 and 0.3, together 0.9. Stretched to the full height, b gets 0.3 /
    // 0.9 = 1/3 and a the remaining 2/3. The order comes from the positions, not from the list.
    DockedPane a = pane(DockedPane::left, 0, 0.3f, 0.2f, 0.9f); // listed first, lies second
    DockedPane b = pane(DockedPane::left, 0, 0, 0.2f, 0.3f);
    DockedPane centre = pane(DockedPane::centre, 0.2f, 0, 1, 1);
    dock({ &a, &b, &centre });
    expectEdges(b, { 0, 0, 0.2f, 1.0f / 3 }, "upper");
    expectEdges(a, { 0, 1.0f / 3, 0.2f, 1 }, "lower");
}

TEST_F(Docking, HidingTheTopAreaLetsTheCentreGrowAndShowingItMakesRoom)
{
    DockedPane top = pane(DockedPane::top, 0, 0, 1, 0.25f);
    DockedPane centre = pane(DockedPane::centre, 0, 0.25f, 1, 1);
    dock({ &top, &centre });
    // A hidden pane stays in the docked list but takes no space, and it keeps its stored edges;
    // the later steps rely on them to bring it back at its old height.
    top.hide = true;
    layout.normalizeLayout();
    expectEdges(centre, { 0, 0, 1, 1 }, "centre alone");
    top.hide = false;
    // Room has to be made before normalising: the centre now covers 0 to 1 and overlaps the stored
    // 0 to 0.25 of the top pane. Afterwards the centre begins at 0.25 again.
    layout.makeRoomForClient(top);
    layout.normalizeLayout();
    expectEdges(top, { 0, 0, 1, 0.25f }, "top shown again");
    expectEdges(centre, { 0, 0.25f, 1, 1 }, "centre compressed");
}

TEST_F(Docking, MakeRoomOpensAGapAtTheStoredPlaceInTheArea)
{
    DockedPane upper = pane(DockedPane::left, 0, 0, 0.2f, 0.5f);
    DockedPane lower = pane(DockedPane::left, 0, 0.5f, 0.2f, 1);
    DockedPane centre = pane(DockedPane::centre, 0.2f, 0, 1, 1);
    DockedPane shown = pane(DockedPane::left, 0.5f, 0.4f, 0.6f, 0.6f); // in the middle, 0.2 high
    // Hidden while docking, so that the first normalisation fills the left area with upper and
    // lower alone and leaves this pane's stored place untouched.
    shown.hide = true;
    dock({ &upper, &lower, &centre, &shown });
    shown.hide = false;
    layout.makeRoomForClient(shown);
    // The stored 0.5 to 0.6 across does not match the left area, so it is replaced by the area's
    // own 0 to 0.2; the stored vertical place is what decides the gap.
    EXPECT_NEAR(shown.edges[0], 0, 1e-6) << "takes the area's width";
    EXPECT_NEAR(shown.edges[2], 0.2f, 1e-6);
    // The gap of 0.2 is paid for by both neighbours: each shrinks from 0.5 to 0.4, which leaves
    // 0.4 to 0.6 free.
    EXPECT_NEAR(upper.edges[3], 0.4f, 1e-6);
    EXPECT_NEAR(lower.edges[1], 0.6f, 1e-6);
    layout.normalizeLayout();
    expectEdges(shown, { 0, 0.4f, 0.2f, 0.6f }, "placed into the gap");
}

TEST_F(Docking, SeparatorHitDragAndMinimumSpan)
{
    DockedPane left = pane(DockedPane::left, 0, 0, 0.25f, 1);
    DockedPane centre = pane(DockedPane::centre, 0.25f, 0, 1, 1);
    dock({ &left, &centre });
    // The left pane ends at x 246, the centre starts at 251.
    EXPECT_FALSE(layout.hitSeparator(100, 300));
    // The calls build on each other: the hit picks the separator, collectSeparatorLine gathers the
    // panes along it, and dragSeparator moves their edges. Hence the assertions that stop the test
    // when an earlier step fails.
    ASSERT_TRUE(layout.hitSeparator(248, 300));
    // The flag describes the line itself: between panes side by side it is vertical, between
    // stacked panes horizontal.
    EXPECT_FALSE(layout.horizontal());
    ASSERT_TRUE(layout.collectSeparatorLine());
    ASSERT_EQ(layout.dragSet().size(), 2u);
    EXPECT_EQ(layout.dragSet()[0].pane, &left);

    // The drag moves the separator from where it was taken, a quarter of the width.
    EXPECT_EQ(layout.dragSeparator(100, 7), DockLayout::DragResult::moved);
    // 0.25 + 100 / 1000 = 0.35, for both sides of the separator, so no gap opens between them. The
    // 7 pixels down have no share in it.
    EXPECT_NEAR(left.edges[2], 0.35f, 1e-6);
    EXPECT_NEAR(centre.edges[0], 0.35f, 1e-6);
    // Absolute from the press: a drag far to the left stops 24 pixels from the left edge.
    EXPECT_EQ(layout.dragSeparator(-900, 0), DockLayout::DragResult::moved);
    EXPECT_NEAR(left.edges[2], 0.024f, 1e-6);
    EXPECT_EQ(layout.dragSeparator(2000, 0), DockLayout::DragResult::moved);
    // The same minimum holds on the other side: the centre keeps 24 of 1000 pixels, so its left
    // edge stops at 0.976.
    EXPECT_NEAR(centre.edges[0], 1 - 0.024f, 1e-6);
}

TEST_F(Docking, DraggingPastTheNextPaneOfAnAreaExchangesThem)
{
    DockedPane a = pane(DockedPane::left, 0, 0, 0.2f, 0.3f);
    DockedPane b = pane(DockedPane::left, 0, 0.3f, 0.2f, 0.6f);
    DockedPane c = pane(DockedPane::left, 0, 0.6f, 0.2f, 1);
    DockedPane centre = pane(DockedPane::centre, 0.2f, 0, 1, 1);
    dock({ &a, &b, &c, &centre });
    // Between a (ends at y 175) and b (starts at y 180).
    ASSERT_TRUE(layout.hitSeparator(50, 177));
    ASSERT_TRUE(layout.collectSeparatorLine());
    EXPECT_TRUE(layout.horizontal());
    // The separator starts at 0.3 * 600 = 180, so 170 further is 350. The bottom of b is at 360,
    // and from 336 on b would be less than 24 pixels high.
    EXPECT_EQ(layout.dragSeparator(0, 170), DockLayout::DragResult::exchangeZone) << "within 24 pixels of b's bottom";
    EXPECT_NEAR(b.edges[1], 0.3f, 1e-6) << "the zone does not move the separator";
    // 180 + 200 = 380 lies past b's bottom at 360, so b and c change places. The slots keep their
    // heights: c takes 0.3 to 0.6 and b, which was 0.3 high, now fills the 0.4 below.
    EXPECT_EQ(layout.dragSeparator(0, 200), DockLayout::DragResult::exchanged);
    expectEdges(c, { 0, 0.3f, 0.2f, 0.6f }, "c moved up");
    expectEdges(b, { 0, 0.6f, 0.2f, 1 }, "b moved down");
    // The drag goes on with the separator between the exchanged panes: a has left the set, and the
    // upper pane is listed before the lower one.
    ASSERT_EQ(layout.dragSet().size(), 2u);
    EXPECT_EQ(layout.dragSet()[0].pane, &c);
    EXPECT_EQ(layout.dragSet()[1].pane, &b);
    // 0.6 * 600 = 360 is where b now starts; less the 5 pixels of the separator that gives 355.
    EXPECT_EQ(layout.exchangeY(), 355);
}

TEST_F(Docking, WithTwoPanesNothingIsExchangedAtTheEnd)
{
    DockedPane a = pane(DockedPane::left, 0, 0, 0.2f, 0.5f);
    DockedPane b = pane(DockedPane::left, 0, 0.5f, 0.2f, 1);
    DockedPane centre = pane(DockedPane::centre, 0.2f, 0, 1, 1);
    dock({ &a, &b, &centre });
    ASSERT_TRUE(layout.hitSeparator(50, 297));
    ASSERT_TRUE(layout.collectSeparatorLine());
    // 300 + 400 = 700 is beyond the area's height of 600, but below b there is no third pane to
    // change places with, so both panes keep their edges.
    layout.dragSeparator(0, 400);
    expectEdges(a, { 0, 0, 0.2f, 0.5f }, "a");
    expectEdges(b, { 0, 0.5f, 0.2f, 1 }, "b");
}

TEST_F(Docking, ALongStraightSeparatorDragsEveryPaneOnIt)
{
    DockedPane l1 = pane(DockedPane::left, 0, 0, 0.3f, 0.6f);
    DockedPane l2 = pane(DockedPane::left, 0, 0.6f, 0.3f, 1);
    DockedPane r1 = pane(DockedPane::right, 0.3f, 0, 1, 0.4f);
    DockedPane r2 = pane(DockedPane::right, 0.3f, 0.4f, 1, 1);
    dock({ &l1, &l2, &r1, &r2 });
    // The left stack is divided at 0.6 and the right one at 0.4, yet all four panes meet at 0.3. A
    // hit beside l1 and r1 must therefore find l2 and r2 as well.
    ASSERT_TRUE(layout.hitSeparator(297, 50));
    ASSERT_TRUE(layout.collectSeparatorLine());
    EXPECT_EQ(layout.dragSet().size(), 4u);
    layout.dragSeparator(100, 0);
    // The left panes move their right edge and the right panes their left edge, from 0.3 to 0.3 +
    // 100 / 1000 = 0.4.
    for (const DockedPane* p : { &l1, &l2 })
        EXPECT_NEAR(p->edges[2], 0.4f, 1e-6);
    for (const DockedPane* p : { &r1, &r2 })
        EXPECT_NEAR(p->edges[0], 0.4f, 1e-6);
}

TEST_F(Docking, TinyWindowsGiveEmptyRatherThanNegativeRectangles)
{
    layout.setArea(20, 20, 5);
    // A tenth of 20 pixels is 2, less than the separator's 5, so subtracting the separator would
    // put the right edge before the left one. The rectangle has to end at its start instead.
    DockedPane p = pane(DockedPane::centre, 0.5f, 0.5f, 0.6f, 0.6f);
    Window::PaneRect r = layout.paneRect(p);
    EXPECT_EQ(r.x1, r.x0);
    EXPECT_EQ(r.y1, r.y0);
}

} // namespace
