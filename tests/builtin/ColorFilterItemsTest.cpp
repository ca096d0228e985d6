// What fresh colour and key filters write for their items, and the choice lists their
// selects offer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProjectFileFixture.h"
#include "builtin/blur/ColorShiftFilter.h"
#include "builtin/color/ChromaKeyFilter.h"
#include "builtin/color/ColorChangeFilter.h"
#include "builtin/color/ColorFilter.h"
#include "builtin/color/ColorKeyFilter.h"
#include "builtin/color/GradationFilter.h"
#include "builtin/color/LuminanceKeyFilter.h"
#include "builtin/color/MonochromeFilter.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemSelect.h"
#include "foundation/StringHelper.h"

namespace {

using BuiltinTest::itemOf;

TEST(ColorFilterItems, FreshFiltersWriteTheirDefaults)
{
    Effect::ColorFilter correction;
    Effect::MonochromeFilter monochrome;
    Effect::ChromaKeyFilter chroma;
    Effect::ColorKeyFilter colourKey;
    Effect::LuminanceKeyFilter luminanceKey;
    Effect::ColorShiftFilter shift;
    Effect::GradationFilter gradation;
    Effect::ColorChangeFilter change;
    // The case holds a reference to its effect, so the filters above must outlive the table.
    struct Case {
        Effect::EffectBase& effect;
        const wchar_t* item;
        std::string text;
    };
    // Items are looked up by name, and the text is what the filter writes: a colour nobody has
    // picked is empty, a select gives its choice's label instead of an index, and a number's
    // decimals depend on its item (100.00 but 512). Two filters share the name 輝度範囲 with different
    // defaults, so both are listed.
    const Case cases[] = {
        { correction, L"飽和する", "1" },
        { correction, L"明るさ", "100.00" },
        { monochrome, L"輝度を保持する", "1" },
        { monochrome, L"色", "ffffff" },
        { chroma, L"基準色", "" },
        { colourKey, L"基準色", "" },
        { luminanceKey, L"輝度範囲", "512" },
        { colourKey, L"輝度範囲", "400" },
        { luminanceKey, L"モード", "暗い部分を透過" },
        { shift, L"色ずれの種類", "赤緑A" },
        { gradation, L"合成モード", "通常" },
        { gradation, L"形状", "線形" },
        { gradation, L"開始色", "ffffff" },
        { gradation, L"終了色", "" },
        { gradation, L"Group", "1" },
        { change, L"変換前の色", "" },
        { change, L"変換後の色", "ffffff" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.item));
        EXPECT_EQ(itemOf(c.effect, c.item).toString(), c.text);
    }
    // A picked key colour is written as six hexadecimal digits.
    itemOf(chroma, L"基準色").fromString("28c82d");
    // The digits are the bytes for red, green and blue: 28, c8 and 2d are 40, 200 and 45. Reading
    // them must also clear the unspecified flag, which a fresh key has set.
    EXPECT_EQ(itemOf(chroma, L"基準色").toString(), "28c82d");
    EXPECT_FALSE(chroma.key.unspecified);
}

TEST(ColorFilterItems, ItemsComeInTheirOrderAndSelectsOfferTheirLists)
{
    struct Case {
        // A factory instead of an instance, so each filter is built inside the loop.
        std::function<std::shared_ptr<Effect::EffectBase>()> make;
        std::vector<std::wstring> items;
    };
    const Case cases[] = {
        { [] { return std::make_shared<Effect::GradationFilter>(); },
            { L"強さ", L"中心X", L"中心Y", L"Group", L"角度", L"幅", L"合成モード", L"形状", L"開始色", L"終了色" } },
        { [] { return std::make_shared<Effect::ColorShiftFilter>(); },
            { L"ずれ幅", L"角度", L"強さ", L"色ずれの種類" } },
        { [] { return std::make_shared<Effect::ChromaKeyFilter>(); },
            { L"色相範囲", L"彩度範囲", L"境界補正", L"基準色", L"色彩補正", L"透過補正" } },
        { [] { return std::make_shared<Effect::ColorChangeFilter>(); },
            { L"色相範囲", L"彩度範囲", L"境界補正", L"変換前の色", L"変換後の色", L"色彩補正" } },
    };
    for (const Case& c : cases) {
        const auto effect = c.make();
        SCOPED_TRACE(System::toNarrow(effect->name));
        std::vector<std::wstring> names;
        for (const Effect::EffectItem* item : effect->items)
            names.push_back(item->name);
        // The whole vectors are compared, so an added, missing, renamed or moved item fails here.
        EXPECT_EQ(names, c.items);
    }
    Effect::GradationFilter gradation;
    // A select's value is the index into this list, so the order matters as much as the labels: 13
    // choices are numbered 0 to 12, and inserting one in the middle would change what the later
    // numbers mean.
    EXPECT_EQ(gradation.blend.list->choices.size(), 13u);
    EXPECT_EQ(std::wstring(gradation.blend.list->choices.at(12)), L"差分");
    EXPECT_EQ(std::wstring(gradation.shape.list->choices.at(3)), L"凸形");
    Effect::LuminanceKeyFilter key;
    EXPECT_EQ(std::wstring(key.mode.list->choices.at(5)), L"基準部分を透過(補間無し)");
    // Every instance shares one list.
    EXPECT_EQ(Effect::GradationFilter().shape.list, gradation.shape.list);
    // A select value read from a file that names no choice leaves the default.
    Effect::ColorShiftFilter shift;
    // The item holds 5 before the unknown name is read, and 5 is not the fresh filter's choice, so
    // the second check shows that a failed lookup leaves the held value untouched.
    shift.kind.fromString("緑青B");
    EXPECT_EQ(shift.kind.value, 5);
    shift.kind.fromString("紫");
    EXPECT_EQ(shift.kind.value, 5);
}

} // namespace
