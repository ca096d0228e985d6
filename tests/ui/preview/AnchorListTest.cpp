// The anchor builders' projection and clipping, and the layout to pixels with its hit shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effect/anchor/AnchorItem.h"
#include "effect/core/EffectBase.h"
#include "ui/preview/AnchorList.h"

namespace {

using Effect::Float4;
using Effect::Matrix4;
using Preview::AnchorItem;
using Preview::AnchorList;
using Preview::Point2;

// Local (x, y, z) becomes clip (x, y, 1, w): in front exactly when w > 1.
Matrix4 depthMatrix()
{
    Matrix4 m = Matrix4::identity();
    // Vectors multiply from the left: the first index picks the input component, the second the
    // output. Local (x, y, 0.5, 1) gives clip z = 0.5 × 0 + 1 × 1 = 1 and clip w = 0.5 × 1 + 1 × 0
    // = 0.5.
    m.m[2][2] = 0;
    m.m[3][2] = 1; // clip z = 1
    m.m[2][3] = 1; // clip w = local z
    m.m[3][3] = 0;
    return m;
}

// Rejects infinity and NaN alike. An empty list passes, so the polygon tests check the vertex
// count as well.
bool finite(const std::vector<Point2>& points)
{
    for (const Point2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

TEST(AnchorListTest, PointsInFrontAreProjectedAndOthersAppendNothing)
{
    struct Row {
        Float4 clip;
        bool front;
    };
    // The ratio w ÷ z decides, not the signs: -2 ÷ -1 = 2 is in front, while 1 ÷ 1 lies on the
    // plane and counts as behind.
    const Row rows[] = {
        { { 0, 0, 1, 2 }, true },
        { { 0, 0, 1, 1 }, false }, // on the plane w ÷ z = 1
        { { 0, 0, 1, 0.5f }, false },
        { { 0, 0, 0, 2 }, false }, // z = 0: no ratio, treated as behind
        { { 0, 0, 0, 0 }, false },
        { { 0, 0, -1, -2 }, true },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AnchorList::inFront(row.clip), row.front) << row.clip.z << " " << row.clip.w;
        AnchorList list;
        Matrix4 m {};
        // The point added is (0, 0, 0, 1), so only this row of the matrix takes part and the
        // builder sees exactly the clip position that inFront was given.
        m.m[3][0] = row.clip.x;
        m.m[3][1] = row.clip.y;
        m.m[3][2] = row.clip.z;
        m.m[3][3] = row.clip.w;
        AnchorItem* item = list.addPoint3D(nullptr, nullptr, 0, { 0, 0, 0, 1 }, m, 0);
        EXPECT_EQ(item != nullptr, row.front);
        EXPECT_EQ(list.items().size(), row.front ? 1u : 0u);
        if (item) {
            EXPECT_EQ(item->kind, AnchorItem::kindPoint);
            // No flags were passed in, so the builder itself must set this one.
            EXPECT_EQ(item->flags & AnchorItem::flagTooltip, AnchorItem::flagTooltip);
            EXPECT_TRUE(finite(item->points));
        }
    }
}

TEST(AnchorListTest, QuadrilateralsAreClippedAtTheViewerPlane)
{
    struct Row {
        const char* name;
        std::array<float, 4> depth; // w of each corner (clip z is 1)
        size_t vertices;
    };
    // Cutting the quadrilateral with one plane replaces a run of hidden corners by two crossing
    // points: one hidden corner leaves 3 + 2 = 5 vertices, three leave 1 + 2 = 3.
    const Row rows[] = {
        { "all in front", { 2, 2, 2, 2 }, 4 },
        { "one behind", { 0.5f, 2, 2, 2 }, 5 },
        { "three behind", { 0.5f, 0.5f, 2, 0.5f }, 3 },
        { "all behind", { 0.5f, 0.5f, 0.5f, 0.5f }, 0 },
    };
    for (const Row& row : rows) {
        AnchorList list;
        const Float4 corners[4] = { { -1, -1, row.depth[0], 1 }, { 1, -1, row.depth[1], 1 }, { 1, 1, row.depth[2], 1 },
            { -1, 1, row.depth[3], 1 } };
        const Matrix4 m = depthMatrix();
        AnchorItem* item = list.addQuad3D(nullptr, nullptr, 0, corners, m, 0);
        if (row.vertices == 0) {
            EXPECT_EQ(item, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(item->kind, AnchorItem::kindPolygon);
        EXPECT_EQ(item->points.size(), row.vertices) << row.name;
        EXPECT_TRUE(finite(item->points)) << row.name;
    }
}

TEST(AnchorListTest, ACornerAtClipDepthZeroIsClippedWithoutInfiniteVertices)
{
    // clip z = local z, clip w = 2: the first corner has z = 0, the others lie in front.
    Matrix4 m = Matrix4::identity();
    // The three corners at z = 1 have w ÷ z = 2 and stay; the first has no ratio and is cut off
    // like any hidden corner, which gives five vertices.
    m.m[3][3] = 2;
    const Float4 corners[4] = { { -1, -1, 0, 1 }, { 1, -1, 1, 1 }, { 1, 1, 1, 1 }, { -1, 1, 1, 1 } };
    AnchorList list;
    AnchorItem* item = list.addQuad3D(nullptr, nullptr, 0, corners, m, AnchorItem::flagSnapBuild);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->points.size(), 5u);
    EXPECT_TRUE(finite(item->points));
    EXPECT_TRUE(finite(item->snapPoints));
    // An infinite or NaN vertex would carry over into the pixel positions and the radius, so both
    // are checked again after the layout.
    item->layout(100, 100, 100, 100);
    EXPECT_TRUE(finite(item->screenPoints));
    EXPECT_TRUE(std::isfinite(item->radius));
}

TEST(AnchorListTest, LinesAndPolylinesNeedVisiblePointsAndALength)
{
    AnchorList list;
    const Matrix4 m = Matrix4::identity();
    // The length is measured in clip x and y, before the division by w. These ends would project
    // to 1 ÷ 2 = 0.5 and 1 ÷ 4 = 0.25, yet no line is made.
    EXPECT_EQ(list.addLine3D({ 1, 1, 1, 2 }, { 1, 1, 1, 4 }, nullptr, nullptr, 0, {}, m, 0), nullptr)
        << "end points at the same clip x and y";
    // The second end has w ÷ z = 0.5. A line with an end behind is refused whole; it is not cut at
    // the plane as a quadrilateral is.
    EXPECT_EQ(list.addLine3D({ 0, 0, 1, 2 }, { 1, 0, 1, 0.5f }, nullptr, nullptr, 0, {}, m, 0), nullptr);
    AnchorItem* axis = list.addLine3D({ 0, 0, 1, 2 }, { 1, 0, 1, 2 }, nullptr, nullptr, 0, {}, m, 0x4);
    ASSERT_NE(axis, nullptr);
    ASSERT_EQ(axis->points.size(), 3u);
    EXPECT_FLOAT_EQ(axis->points[2].x, 0.5f); // one clip unit at the depth of the start

    // Each unbroken run of visible points becomes one line item, and a run of a single point is
    // dropped: depths 2, 0, 2, 2 make runs of one and two points, of which only the second
    // remains.
    struct Row {
        std::vector<float> depths;
        std::vector<size_t> runs;
    };
    const Row rows[] = {
        { { 2, 2, 0.5f, 2, 2 }, { 2, 2 } },
        { { 0.5f, 2, 0.5f }, {} },
        { { 2, 2, 2 }, { 3 } },
        { { 2, 0, 2, 2 }, { 2 } },
    };
    for (const Row& row : rows) {
        AnchorList lines;
        std::vector<Float4> clip;
        // x grows by 0.1 per point, so no segment has zero length. A depth of 0 is turned into
        // clip z = 0 with w = 2, the case without a ratio.
        for (float w : row.depths)
            clip.push_back({ 0.1f * static_cast<float>(clip.size()), 0, w == 0 ? 0.0f : 1.0f, w == 0 ? 2.0f : w });
        lines.addPolyline(nullptr, clip);
        std::vector<size_t> runs;
        for (const AnchorItem& item : lines.items()) {
            EXPECT_EQ(item.kind, AnchorItem::kindLine);
            runs.push_back(item.points.size());
        }
        EXPECT_EQ(runs, row.runs);
    }
}

// An effect that owns the size frames of a test.
class Sized : public Effect::EffectBase {
public:
    Sized()
        : Effect::EffectBase(L"sized", typeFilter, mediaVideo)
    {
    }
    std::shared_ptr<Effect::EffectBase> createInstance() override { return std::make_shared<Sized>(); }
};

TEST(AnchorListTest, SmallSizeFramesKeepTheirCornersApart)
{
    // A frame 4 pixels wide and high in a 400 × 400 view (1 normalised unit = 200 pixels):
    // clip z = 1 and w = 2 halve the local size. The corners come clockwise from the top
    // left, each handing the effect its corner and the opposite one.
    Matrix4 parent = Matrix4::identity();
    parent.m[3][2] = 1;
    parent.m[3][3] = 2;
    const Float4 local[4]
        = { { -0.02f, -0.02f, 0, 1 }, { 0.02f, -0.02f, 0, 1 }, { 0.02f, 0.02f, 0, 1 }, { -0.02f, 0.02f, 0, 1 } };
    Sized effect;
    AnchorList list;
    const auto records = list.addSizeFrame(effect, 3, 0.04f, 0.04f, Matrix4::identity(), parent, 0x200000);
    ASSERT_EQ(list.items().size(), 4u);
    const uint32_t corners[4] = { 0x2080a0, 0x2080c0, 0x208120, 0x208140 };
    for (size_t k = 0; k < 4; ++k) {
        AnchorItem& item = list.items()[k];
        EXPECT_EQ(item.kind, AnchorItem::kindCorner);
        EXPECT_EQ(item.flags, corners[k]);
        // The records point into the list's own items, so they are good only while those items
        // stay where they are.
        ASSERT_EQ(records[k], &item.context);
        EXPECT_EQ(records[k]->effect, &effect);
        EXPECT_EQ(records[k]->index, 3);
        EXPECT_FLOAT_EQ(records[k]->point.x, local[k].x);
        EXPECT_FLOAT_EQ(records[k]->point.y, local[k].y);
        EXPECT_FLOAT_EQ(records[k]->fixedCorner.x, local[(k + 2) % 4].x);
        EXPECT_FLOAT_EQ(records[k]->fixedCorner.y, local[(k + 2) % 4].y);
        EXPECT_FLOAT_EQ(records[k]->matrix.m[3][3], 2);
        item.layout(200, 200, 200, 200);
    }
    // Projection alone puts the two top corners at x = -0.01 and 0.01, which is 4 pixels apart;
    // the layout has to spread them to 16.
    const Point2 a = list.items()[0].screenPoints[0], b = list.items()[1].screenPoints[0];
    EXPECT_NEAR(b.x - a.x, 16.0f, 0.01f);
    EXPECT_NEAR(b.y - a.y, 0.0f, 0.01f);
}

TEST(AnchorListTest, EdgeOnPolygonsAreGrabbedAsABoxAlongTheirLongestEdge)
{
    AnchorItem item(AnchorItem::kindPolygon, nullptr, nullptr, 0, 0);
    // At 200 pixels per unit this is 200 pixels long but only 0.2 high, so an exact inside test
    // would hardly ever hit. The widened box takes 7 pixels off the edge and refuses 10.
    item.points = { { -0.5f, 0 }, { 0.5f, 0 }, { 0.5f, 0.001f }, { -0.5f, 0.001f } };
    item.layout(200, 200, 200, 200);
    ASSERT_EQ(item.screenPoints.size(), 4u);
    EXPECT_TRUE(item.hitTest(200, 207)) << "within the widened box";
    EXPECT_FALSE(item.hitTest(200, 210));
    EXPECT_TRUE(item.hitTest(110, 200));
    EXPECT_GT(item.radius, 100.0f);

    // With equal points no edge has a direction, yet a square remains around the spot: 7 pixels
    // off on both axes (9.9 away) hits, 9 off on one axis misses.
    AnchorItem dot(AnchorItem::kindPolygon, nullptr, nullptr, 0, 0);
    dot.points = { { 0, 0 }, { 0, 0 }, { 0, 0 } };
    dot.layout(100, 100, 100, 100);
    EXPECT_TRUE(dot.hitTest(107, 93));
    EXPECT_FALSE(dot.hitTest(109, 100));
}

TEST(AnchorListTest, HitShapesFollowTheKind)
{
    struct Row {
        int kind;
        std::vector<Point2> points;
        Point2 in;
        Point2 out;
    };
    // View 200 × 200 centred at (100, 100): a normalised unit is 100 pixels.
    const Row rows[] = {
        { AnchorItem::kindPoint, { { 0, 0 } }, { 135, 100 }, { 137, 100 } },
        { AnchorItem::kindMove, { { 0, 0 } }, { 119, 100 }, { 121, 100 } },
        { AnchorItem::kindSmallCircle, { { 0, 0 } }, { 100, 109 }, { 100, 111 } },
        { AnchorItem::kindCorner, { { 0, 0 }, { 0.5f, 0 }, { 0, 0.5f } }, { 105, 94 }, { 107, 100 } },
        { AnchorItem::kindPolygon, { { -0.5f, 0.5f }, { 0.5f, 0.5f }, { 0.5f, -0.5f }, { -0.5f, -0.5f } }, { 140, 60 },
            { 160, 60 } },
    };
    // The in and out points bracket each size, such as 35 to 37 pixels for a point. A corner is a
    // square: (5, -6) is 7.8 pixels away and hits, (7, 0) is nearer and misses.
    for (const Row& row : rows) {
        AnchorItem item(row.kind, nullptr, nullptr, 0, 0);
        item.points = row.points;
        item.layout(100, 100, 100, 100);
        EXPECT_TRUE(item.hitTest(row.in.x, row.in.y)) << row.kind;
        EXPECT_FALSE(item.hitTest(row.out.x, row.out.y)) << row.kind;
    }
    // These kinds have no grab area: the pointer sits exactly on the first point and still misses.
    for (int kind : { 2, 3, 10, 11, 12, 13, 14 }) {
        AnchorItem item(kind, nullptr, nullptr, 0, 0);
        item.points = { { 0, 0 }, { 0.1f, 0 } };
        item.layout(100, 100, 100, 100);
        EXPECT_FALSE(item.hitTest(100, 100)) << kind;
    }
}

} // namespace
