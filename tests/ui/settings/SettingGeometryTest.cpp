// The section, scroll and row arithmetic of the object setting pane.
#include <gtest/gtest.h>

#include "ui/settings/SettingGeometry.h"

namespace {

using Component::SettingGeometry;

TEST(SettingGeometry, SectionFollowsTheFrameAndTheViewMode)
{
    struct Case {
        const char* name;
        std::vector<int32_t> points;
        int frame;
        int mode;
        int section;
        int point;
        int count;
    };
    // An object from frame 100 to 199 (end stored as 199), points at offsets 20 and 60.
    const Case cases[] = {
        { "no points: one section", {}, 120, 2, 0, 0, 1 },
        { "no points, past the middle: next point", {}, 160, 2, 0, 1, 1 },
        { "no points, past the middle, mode 1: both move", {}, 160, 1, 1, 1, 1 },
        { "first section, before its middle", { 20, 60 }, 105, 2, 0, 0, 3 },
        { "first section, past its middle, mode 2", { 20, 60 }, 111, 2, 0, 1, 3 },
        { "first section, past its middle, mode 0", { 20, 60 }, 111, 0, 1, 1, 3 },
        { "middle section, on its middle stays", { 20, 60 }, 140, 2, 1, 1, 3 },
        { "middle section, past its middle", { 20, 60 }, 141, 1, 2, 2, 3 },
        { "last section", { 20, 60 }, 175, 2, 2, 2, 3 },
        { "last section past its middle", { 20, 60 }, 190, 2, 2, 3, 3 },
        { "on a point: the section it starts", { 20, 60 }, 120, 2, 1, 1, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = SettingGeometry::sectionAt(c.points, 100, 199, c.frame, c.mode);
        EXPECT_EQ(s.sectionIndex, c.section);
        EXPECT_EQ(s.pointIndex, c.point);
        EXPECT_EQ(s.sectionCount, c.count);
    }
}

TEST(SettingGeometry, ScrollLimitAndPadding)
{
    const int row = 20;
    // Padding: H / 8, but at least one row and at most four.
    EXPECT_EQ(SettingGeometry::bottomPadding(row, 80), row);
    EXPECT_EQ(SettingGeometry::bottomPadding(row, 400), 50);
    EXPECT_EQ(SettingGeometry::bottomPadding(row, 2000), 4 * row);
    // A pane taller than its content cannot scroll.
    EXPECT_EQ(SettingGeometry::scrollMaximum(100, 400, 24, row), 0);
    // Content one pixel taller than the pane minus the header scrolls by that pixel plus
    // the padding.
    EXPECT_EQ(SettingGeometry::scrollMaximum(400 - 24 + 1, 400, 24, row), 1 + 50);
}

TEST(SettingGeometry, RowSpansAndSliderWidths)
{
    EXPECT_EQ(SettingGeometry::rowSpan(10, 301, 0.5f, 1.0f), std::make_pair(10 + 150, 10 + 301));
    EXPECT_EQ(SettingGeometry::rowSpan(0, -5, 0.0f, 1.0f), std::make_pair(0, 0));
    // Two sliders: trunc((width - 3 margins - header) / 2) - 1, at least 1.
    EXPECT_EQ(SettingGeometry::sliderWidth(300, 4, 90), (300 - 12 - 90) / 2 - 1);
    EXPECT_EQ(SettingGeometry::sliderWidth(100, 4, 90), 1);
    EXPECT_EQ(SettingGeometry::sliderWidth(107, 4, 90), 1);

    struct Case {
        int mode;
        int values;
        bool two;
        int sectionIndex;
        int shown;
    };
    const Case cases[] = {
        { 2, 3, true, 1, 1 }, // two sections: this point and the next
        { 2, 3, true, 5, 1 }, // never past the last pair
        { 1, 2, true, 0, 0 },
        { 1, 3, false, 2, 2 }, // mode 1, three values: one slider on the nearest point
        { 2, 1, false, 1, 0 }, // a single value shows one slider whatever the mode
        { 0, 3, false, 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " values " << c.values);
        EXPECT_EQ(SettingGeometry::twoSliders(c.mode, c.values), c.two);
        EXPECT_EQ(SettingGeometry::shownPoint(c.mode, c.values, c.sectionIndex), c.shown);
    }
}

} // namespace
