// A plug-in's slider and choice list keep the value a project stores for them: whatever
// step, range or list the plug-in declares, the text written for a value reads back as
// the same text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "effect/item/EffectItemNumber.h"
#include "foundation/Exception.h"
#include "plugin/FilterPlugin.h"
#include "plugin/FilterPluginEffect.h"
#include "plugin/sdk/filter.h"

namespace {

bool processVideo(FILTER_PROC_VIDEO*) { return true; }

// A video filter plug-in with one slider.
struct SliderPlugin {
    explicit SliderPlugin(double value, double min, double max, double step)
        : track { FILTER_ITEM_TYPE_TRACK, L"量", value, min, max, step }
    {
        table.flag = FILTER_PLUGIN_FLAG_VIDEO;
        table.name = L"slider test";
        table.items = items;
        table.func_proc_video = &processVideo;
    }
    FILTER_ITEM_TRACK track;
    void* items[2] = { &track, nullptr };
    FILTER_PLUGIN_TABLE table {};
};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(FilterPluginTrack, AValueWrittenReadsBackWhateverTheStep)
{
    struct Case {
        double value, min, max, step;
        const char* typed; // the value a project stores
        const char* kept; // the text the slider writes for it, and reads back as itself
    };
    const Case cases[] = {
        { 1, 0, 10, 1, "7", "7" },
        { 0.5, 0, 10, 0.1, "2.34", "2.3" },
        { 0.5, 0, 10, 0.25, "2.26", "2.3" }, // a step of 0.25 keeps tenths
        { 0, -5, 5, 0.5, "-1.5", "-1.5" },
        { 10, 0, 100, 5, "12", "12" }, // steps above 1 keep whole numbers
        { 0, 0, 1, 0, "0.5", "1" }, // no step: whole numbers
        { 0, 0, 1, nan, "0.25", "0" },
        { 0, 0, 1, 0.00001, "0.12346", "0.1235" }, // the finest is 0.0001
        { 50, 0, 10, 1, "3", "3" }, // a default outside the range is held to it
        { nan, 2, 10, 1, "5", "5" },
        { 0, 0, 10, 1, "40", "10" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("step ") + std::to_string(c.step) + ", typed " + c.typed);
        SliderPlugin declared(c.value, c.min, c.max, c.step);
        Plugin::FilterPluginEffect effect(std::make_shared<Plugin::FilterPlugin>(&declared.table));
        Effect::EffectItemNumber* slider = nullptr;
        for (Effect::EffectItem* item : effect.items)
            if (!slider && item)
                slider = dynamic_cast<Effect::EffectItemNumber*>(item);
        ASSERT_NE(slider, nullptr);
        const std::string initial = slider->toString();
        slider->fromString(initial);
        EXPECT_EQ(slider->toString(), initial);
        slider->fromString(c.typed);
        EXPECT_EQ(slider->toString(), c.kept);
        slider->fromString(slider->toString());
        EXPECT_EQ(slider->toString(), c.kept);
    }
}

TEST(FilterPluginTrack, ARangeThatIsNoRangeIsRefused)
{
    const double ranges[][2] = { { 10, 0 }, { nan, 1 }, { 0, std::numeric_limits<double>::infinity() } };
    for (const auto& range : ranges) {
        SliderPlugin declared(0, range[0], range[1], 1);
        EXPECT_THROW(Plugin::FilterPlugin plugin(&declared.table), System::Exception);
    }
}

} // namespace

// A choice list may name a choice by nothing, which is how a value outside the list is
// stored, or name two choices alike, of which a name reads back as the first: such
// choices are left out, so every value reads back as itself.
TEST(FilterPluginSelect, ChoicesThatCannotReadBackAreLeftOut)
{
    FILTER_ITEM_SELECT_ITEM list[]
        = { { L"", 5 }, { L"五", 5 }, { L"六", 6 }, { L"他", 6 }, { L"他", 8 }, { nullptr, 0 } };
    FILTER_ITEM_SELECT select { FILTER_ITEM_TYPE_SELECT, L"種類", 7, list };
    void* items[2] = { &select, nullptr };
    FILTER_PLUGIN_TABLE table {};
    table.flag = FILTER_PLUGIN_FLAG_VIDEO;
    table.name = L"select test";
    table.items = items;
    table.func_proc_video = &processVideo;
    auto effect = std::make_shared<Plugin::FilterPluginEffect>(std::make_shared<Plugin::FilterPlugin>(&table));
    ASSERT_EQ(effect->items.size(), 1u);
    Effect::EffectItem& item = *effect->items[0];
    const std::string unlisted = item.toString();
    EXPECT_EQ(unlisted, "");
    item.fromString(unlisted);
    EXPECT_EQ(item.toString(), unlisted) << "the unlisted value stays";
    // Two names of one value both choose it; the text written for it reads back as itself.
    for (const char* name : { "五", "六", "他" }) {
        item.fromString(name);
        const std::string written = item.toString();
        EXPECT_NE(written, "") << name;
        item.fromString(written);
        EXPECT_EQ(item.toString(), written) << name;
    }
    // Whatever value the plug-in starts from, listed or not, its text reads back as itself.
    FILTER_ITEM_SELECT_ITEM alike[] = { { L"甲", 1 }, { L"乙", 1 }, { L"甲", 2 }, { nullptr, 0 } };
    for (FILTER_ITEM_SELECT_ITEM* choices : { list, alike })
        for (int32_t value : { 1, 2, 5, 6, 8 }) {
            select.list = choices;
            select.value = value;
            auto other = std::make_shared<Plugin::FilterPluginEffect>(std::make_shared<Plugin::FilterPlugin>(&table));
            Effect::EffectItem& each = *other->items[0];
            const std::string written = each.toString();
            each.fromString(written);
            EXPECT_EQ(each.toString(), written) << "value " << value;
        }
}
