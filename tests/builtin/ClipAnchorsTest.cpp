// The clipping filter's edge handles: where the four handles sit for a cut image and for
// a frame-sized pass, which point of the object a drag edits, who gets handles at all,
// and how a drag moves each margin.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "builtin/FocusSection.h"
#include "builtin/transition/ClipFilter.h"
#include "effect/RecordingAnchorSink.h"
#include "effect/anchor/AnchorEvent.h"
#include "effect/context/VideoContext.h"
#include "effect/movement/MovementList.h"

namespace {

using Anchor::AnchorItem;
using Effect::ClipFilter;
using TestSupport::RecordingAnchorSink;

// A clipping filter on the focus object of frames 0 … 20 (one middle point at 10), drawn
// at the centre of a 1920 × 1080 scene, at frame 5.
struct Fixture {
    Fixture()
    {
        frames.end = 20;
        frames.middlePoints = { 10 };
        effects = { clip };
        BuiltinTest::placeFocusSection(context, frames, effects, sink, 5);
    }
    void margins(double left, double top, double right, double bottom)
    {
        clip->left.setValue(left, 0);
        clip->top.setValue(top, 0);
        clip->right.setValue(right, 0);
        clip->bottom.setValue(bottom, 0);
    }
    Effect::ObjectFrames frames;
    std::shared_ptr<ClipFilter> clip = std::make_shared<ClipFilter>();
    std::vector<std::shared_ptr<Effect::EffectBase>> effects;
    RecordingAnchorSink sink;
    Effect::VideoContext context;
};

struct Pixel {
    float x;
    float y;
};

Pixel onScreen(const RecordingAnchorSink::Recorded& anchor)
{
    const Effect::Float4 p = RecordingAnchorSink::toPixels(anchor.item.matrix.transform(anchor.item.point), 1920, 1080);
    return { p.x, p.y };
}

} // namespace

TEST(ClipAnchors, FourEdgeHandlesSitOnTheCutEdgesOfTheImageOrOfTheKeptFrame)
{
    struct Row {
        const char* what;
        bool keepSize;
        int width;
        int height;
        float centreX; // the drawing centre the chain left in the record
        Pixel at[4]; // left, top, right, bottom
    };
    // Margins 10 (left), 20 (top), 30 (right), 40 (bottom) throughout.
    const Row rows[] = {
        // The cut image's own edges: the 200 × 100 image around the scene's centre.
        { "cut image", false, 200, 100, 0, { { 860, 540 }, { 960, 490 }, { 1060, 540 }, { 960, 590 } } },
        // The cut image drawn off its centre (as the filter leaves it): the handles follow.
        { "moved centre", false, 160, 40, 10, { { 870, 540 }, { 950, 520 }, { 1030, 540 }, { 950, 560 } } },
        // A frame-sized pass keeps 200 × 100 and paints the margins: the handles sit inside.
        { "kept frame", true, 200, 100, 0, { { 870, 540 }, { 960, 510 }, { 1030, 540 }, { 960, 550 } } },
    };
    const uint32_t flags[4]
        = { ClipFilter::flagLeft, ClipFilter::flagTop, ClipFilter::flagRight, ClipFilter::flagBottom };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fixture f;
        f.margins(10, 20, 30, 40);
        f.context.keepSize = row.keepSize;
        f.context.drawRecord.cx = row.centreX;
        f.clip->addAnchors(f.context, row.width, row.height);
        ASSERT_EQ(f.sink.anchors.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const auto& anchor = f.sink.anchors[i];
            EXPECT_EQ(anchor.kind, Anchor::AnchorSink::PointKind::filter);
            EXPECT_EQ(anchor.item.flags, flags[i]) << i;
            EXPECT_EQ(anchor.item.index, AnchorItem::currentFrameIndex) << i;
            EXPECT_FLOAT_EQ(anchor.item.current.x, anchor.item.point.x) << i;
            EXPECT_FLOAT_EQ(anchor.item.current.y, anchor.item.point.y) << i;
            const Pixel p = onScreen(anchor);
            EXPECT_NEAR(p.x, row.at[i].x, 1e-2) << i;
            EXPECT_NEAR(p.y, row.at[i].y, 1e-2) << i;
        }
    }
}

TEST(ClipAnchors, HandlesNameTheSectionPointTheFrameStandsOnAndSkipMovingMarginsBetweenPoints)
{
    struct Row {
        int frame;
        int leftValues; // values of a linearly moving 左; 1 keeps it static
        int index;
        size_t anchors;
    };
    const Row rows[] = {
        { 0, 1, 0, 4 }, // the start point
        { 5, 1, AnchorItem::currentFrameIndex, 4 }, // inside a section
        { 10, 1, 1, 4 }, // the middle point
        { 20, 1, 2, 4 }, // the end: the section count
        { 5, 3, AnchorItem::currentFrameIndex, 3 }, // a moving margin has no value between points
        { 10, 3, 1, 4 }, // ... but one on each point
        { 10, 2, 1, 3 }, // a margin with end values only has none at the middle point
        { 20, 2, 2, 4 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "frame " << row.frame << ", values " << row.leftValues);
        Fixture f;
        if (row.leftValues > 1) {
            f.clip->left.movement = Effect::MovementList::find(L"直線移動");
            f.clip->left.resizeValues(row.leftValues);
        }
        f.context.updateObjectTime(row.frame);
        f.clip->addAnchors(f.context, 64, 64);
        ASSERT_EQ(f.sink.anchors.size(), row.anchors);
        for (const auto& anchor : f.sink.anchors)
            EXPECT_EQ(anchor.item.index, row.index);
        if (row.anchors == 3) {
            EXPECT_EQ(f.sink.find("point", static_cast<int>(ClipFilter::flagLeft)).size(), 0u);
        }
    }
}

TEST(ClipAnchors, OnlyTheFocusObjectsOwnUnlockedFilterGetsHandles)
{
    struct Row {
        const char* what;
        void (*change)(Fixture&);
    };
    const Row rows[] = {
        { "not the focus object", [](Fixture& f) { f.context.focusObject = 0; } },
        { "display-locked effect", [](Fixture& f) { f.clip->displayLock = 1; } },
        { "locked layer", [](Fixture& f) { f.context.layerLocked = 1; } },
        { "not in the object's effects", [](Fixture& f) { f.effects.clear(); } },
        { "no anchor list", [](Fixture& f) { f.context.anchorList = nullptr; } },
    };
    for (const Row& row : rows) {
        Fixture f;
        row.change(f);
        f.clip->addAnchors(f.context, 64, 64);
        EXPECT_TRUE(f.sink.anchors.empty()) << row.what;
    }
}

TEST(ClipAnchors, DraggingAnEdgeMovesItsMarginByThePointersTravelAcrossIt)
{
    struct Row {
        const char* what;
        uint32_t flag;
        float dx;
        float dy;
        double expected[4]; // left, top, right, bottom from 10 each
        bool moved; // the anchor takes the new point
    };
    const Row rows[] = {
        { "left edge inwards", ClipFilter::flagLeft, 5, 7, { 15, 10, 10, 10 }, true },
        { "right edge inwards", ClipFilter::flagRight, -6, 3, { 10, 10, 16, 10 }, true },
        { "right edge outwards", ClipFilter::flagRight, 4, 0, { 10, 10, 6, 10 }, true },
        { "top edge up", ClipFilter::flagTop, 3, -4, { 10, 6, 10, 10 }, true },
        { "bottom edge up", ClipFilter::flagBottom, 0, -4, { 10, 10, 10, 14 }, true },
        { "less than a pixel", ClipFilter::flagLeft, 0.4f, 0, { 10, 10, 10, 10 }, false },
        { "past the image's edge", ClipFilter::flagLeft, -30, 0, { 0, 10, 10, 10 }, true },
        { "past the limit", ClipFilter::flagBottom, 0, -5000, { 10, 10, 10, 4000 }, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fixture f;
        f.margins(10, 10, 10, 10);
        f.clip->addAnchors(f.context, 200, 100);
        const auto found = f.sink.find("point", static_cast<int>(row.flag));
        ASSERT_EQ(found.size(), 1u);
        AnchorItem held = found[0]->item;
        const Effect::Float4 before = held.current;
        f.sink.nextLocal = { before.x + row.dx, before.y + row.dy, 0, 1 };
        Anchor::AnchorEvent drag;
        drag.kind = Anchor::AnchorEvent::kindDrag;
        drag.object = &f.frames;
        drag.anchor = &held;
        drag.list = &f.sink;
        EXPECT_TRUE(f.clip->anchorEvent(drag));
        EXPECT_DOUBLE_EQ(f.clip->left.valueAt(0), row.expected[0]);
        EXPECT_DOUBLE_EQ(f.clip->top.valueAt(0), row.expected[1]);
        EXPECT_DOUBLE_EQ(f.clip->right.valueAt(0), row.expected[2]);
        EXPECT_DOUBLE_EQ(f.clip->bottom.valueAt(0), row.expected[3]);
        EXPECT_FLOAT_EQ(held.current.x, row.moved ? f.sink.nextLocal.x : before.x);
        EXPECT_FLOAT_EQ(held.current.y, row.moved ? f.sink.nextLocal.y : before.y);
    }
}

TEST(ClipAnchors, ADragOnASectionPointEditsThatPointOnlyAndOtherEventsAreNotTaken)
{
    Fixture f;
    f.clip->top.movement = Effect::MovementList::find(L"直線移動");
    f.clip->top.resizeValues(3);
    f.context.updateObjectTime(10);
    f.clip->addAnchors(f.context, 200, 100);
    const auto found = f.sink.find("point", static_cast<int>(ClipFilter::flagTop));
    ASSERT_EQ(found.size(), 1u);
    AnchorItem held = found[0]->item;
    f.sink.nextLocal = { held.current.x, held.current.y + 12, 0, 1 };
    Anchor::AnchorEvent event;
    event.object = &f.frames;
    event.anchor = &held;
    event.list = &f.sink;
    for (int kind :
        { Anchor::AnchorEvent::kindSelect, Anchor::AnchorEvent::kindSectionClick, Anchor::AnchorEvent::kindCommand }) {
        event.kind = kind;
        EXPECT_FALSE(f.clip->anchorEvent(event)) << kind;
    }
    EXPECT_DOUBLE_EQ(f.clip->top.valueAt(1), 0) << "only a drag edits";
    event.kind = Anchor::AnchorEvent::kindDrag;
    EXPECT_TRUE(f.clip->anchorEvent(event));
    EXPECT_DOUBLE_EQ(f.clip->top.valueAt(0), 0);
    EXPECT_DOUBLE_EQ(f.clip->top.valueAt(1), 12);
    EXPECT_DOUBLE_EQ(f.clip->top.valueAt(2), 0);
}
