// The definition tables of the input effects: every item in file order with its class,
// default text and flags, the ranges of the numeric items, and what a new instance
// writes into its effect section.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/EffectService.h"
#include "catalogue/InputSources.h"
#include "catalogue/MovieLoad.h"
#include "catalogue/WaveImageInput.h"
#include "effect/item/EffectItemCheckButton.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelectButton.h"
#include "effect/movement/MovementList.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

namespace {

using Effect::EffectItem;

// One expected item. A null text means that the value is not compared, and an item that does not
// notify on change can leave the last field out.
struct ItemRow {
    const wchar_t* name;
    uint8_t type;
    const char* text; // the value as written into the project file
    bool notifies = false;
};

// The items stand in the order in which the effect holds and saves them, so swapping two rows
// fails the test even if both items exist.
struct EffectRow {
    const wchar_t* name;
    std::vector<ItemRow> items;
};

// Short names for the types that the table repeats; a type used once or twice is mostly spelled
// out there.
constexpr uint8_t number = EffectItem::typeNumber;
constexpr uint8_t check = EffectItem::typeCheck;
constexpr uint8_t checkButton = EffectItem::typeCheckButton;
constexpr uint8_t file = EffectItem::typeFile;
constexpr uint8_t integer = EffectItem::typeInteger;
constexpr uint8_t color = EffectItem::typeColor;

const std::vector<EffectRow>& inputTables()
{
    // Built once, on the first call, and then shared by the tests through a reference. Texts are
    // in file form: a speed of 10000 hundredths reads 100.00, and a moving value lists two values,
    // the movement name and a further number.
    static const std::vector<EffectRow> rows {
        { L"動画ファイル",
            { { L"再生位置", EffectItem::typePlayPosition, "0.000,0.000,再生範囲,0" },
                { L"再生速度", number, "100.00", true }, { L"ファイル", file, "", true },
                { L"トラック", integer, "0", true }, { L"ループ再生", check, "0" },
                { L"音声付き", EffectItem::typeHiddenInteger, "0" }, { L"YUV", EffectItem::typeYUV, "" } } },
        { L"画像ファイル",
            { { L"ファイル", file, "", true }, { L"表示番号", number, "0" }, { L"連番ファイル", check, "0", true } } },
        { L"音声ファイル",
            { { L"再生位置", number, "0.000,0.000,再生範囲,0" }, { L"再生速度", number, "100.00", true },
                { L"ファイル", file, "", true }, { L"トラック", integer, "0", true }, { L"ループ再生", check, "0" } } },
        { L"モデルファイル", { { L"ファイル", file, "" }, { L"座標系を調整", check, "0" } } },
        { L"テキスト",
            { { L"サイズ", number, "40.00" }, { L"字間", number, "0.00" }, { L"行間", number, "0.00" },
                { L"表示速度", number, "0.00", true }, { L"フォント", EffectItem::typeFontSelect, nullptr },
                { L"文字色", color, "ffffff" }, { L"影・縁色", color, "000000" },
                { L"文字装飾", EffectItem::typeSelectButton, "標準文字" },
                { L"文字揃え", EffectItem::typeSelectButton, "左寄せ[上]" }, { L"B", checkButton, "0" },
                { L"I", checkButton, "0" }, { L"テキスト", EffectItem::typeText, "", true },
                { L"文字毎に個別オブジェクト", check, "0", true }, { L"自動スクロール", check, "0" },
                { L"移動座標上に表示", check, "0" }, { L"オブジェクトの長さを自動調節", check, "0", true } } },
        { L"図形",
            { { L"図形の種類", EffectItem::typeFigureSelect, "円", true }, { L"サイズ", number, "100" },
                { L"縦横比", number, "0.00" }, { L"ライン幅", number, "4000" }, { L"色", color, "ffffff" },
                { L"角を丸くする", check, "0" } } },
        { L"シーン",
            { { L"再生位置", number, "0.000,0.000,再生範囲,0" }, { L"再生速度", number, "100.00", true },
                { L"シーン", EffectItem::typeScene, "0", true }, { L"ループ再生", check, "0" } } },
        { L"フレームバッファ",
            { { L"アルファチャンネルを維持", check, "1" }, { L"フレームバッファをクリア", check, "0" } } },
        { L"オーディオバッファ", { { L"オーディオバッファをクリア", check, "1" } } },
        { L"直前オブジェクト", {} },
        { L"音声波形表示",
            { { L"横幅", number, "800" }, { L"高さ", number, "400" }, { L"再生位置", number, "0.000,0.000,再生範囲,0" },
                { L"再生速度", number, "100.00", true }, { L"音量", number, "100.00" }, { L"ファイル", file, "", true },
                { L"波形の色", color, "ffffff" }, { L"波形のプリセット", EffectItem::typeButton, nullptr },
                { L"スペクトラム表示", checkButton, "0" }, { L"ミラー表示", checkButton, "0" },
                { L"横解像度", integer, "0" }, { L"縦解像度", integer, "0" }, { L"横スペース", integer, "0" },
                { L"縦スペース", integer, "0" } } },
    };
    return rows;
}

class InputEffects : public testing::Test {
protected:
    // The effect section a new instance writes, as the project file stores it.
    std::string savedSection(const Effect::EffectBase& effect)
    {
        // The same file name is used on each call, inside a temporary folder that belongs to this
        // one test.
        const std::string path = folder.file("section.ini");
        System::IniFile::Save writer(System::toWide(path));
        // The section header has to come from the caller; the effect then adds its name and its
        // items below it.
        writer.writeSection("0");
        effect.saveIniSectionParameter(writer);
        // Closed before reading, so that everything written has reached the file.
        writer.close();
        return TestSupport::readFile(path);
    }

    TestSupport::TempFolder folder;
    // Built without settings, classes or a reporter, so the catalogue's own definitions are what
    // the tests see.
    Effect::EffectService registry;
};

TEST_F(InputEffects, NewInstancesHoldTheTableItemsInOrderWithTheirDefaults)
{
    for (const EffectRow& row : inputTables()) {
        SCOPED_TRACE(System::toNarrow(row.name));
        const auto effect = registry.createEffect(row.name);
        ASSERT_TRUE(effect);
        // Stops the test on a different count, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(effect->items.size(), row.items.size());
        for (size_t i = 0; i < row.items.size(); ++i) {
            const ItemRow& expected = row.items[i];
            const EffectItem& item = *effect->items[i];
            // Nested in the effect's trace, so a failure names both the effect and the item.
            SCOPED_TRACE(System::toNarrow(expected.name));
            EXPECT_EQ(item.name, expected.name);
            EXPECT_EQ(item.type, expected.type);
            // The flag is a number in the item, so it is reduced to yes or no before comparing.
            EXPECT_EQ(item.notifyChange != 0, expected.notifies);
            // These hold for every item of every input: all are saved and none starts hidden.
            EXPECT_EQ(item.noSave, 0);
            EXPECT_EQ(item.hidden, 0);
            // Left out for the font, whose default is not fixed by the table, and for the preset
            // button.
            if (expected.text) {
                EXPECT_EQ(item.toString(), expected.text);
            }
        }
    }
}

TEST_F(InputEffects, NumericItemsHaveTheirRangesAndSteps)
{
    // Values are whole steps, and scale says how many steps make 1. The text size has default 4000
    // at scale 100, which is 40.00, and runs from 100 to 100000, which is 1.00 to 1000.00.
    struct Row {
        const wchar_t* effect;
        const wchar_t* item;
        int32_t defaultValue; // in step units
        int32_t minValue;
        int32_t maxValue;
        int32_t scale; // units per 1
    };
    const Row rows[] = {
        { L"動画ファイル", L"再生位置", 0, 0, 100000000, 1000 },
        { L"動画ファイル", L"再生速度", 10000, -200000, 200000, 100 },
        { L"画像ファイル", L"表示番号", 0, 0, 10000, 1 },
        { L"音声ファイル", L"再生位置", 0, 0, 100000000, 1000 },
        { L"音声ファイル", L"再生速度", 10000, -200000, 200000, 100 },
        { L"テキスト", L"サイズ", 4000, 100, 100000, 100 },
        { L"テキスト", L"字間", 0, -50000, 50000, 100 },
        { L"テキスト", L"行間", 0, -50000, 50000, 100 },
        { L"テキスト", L"表示速度", 0, 0, 10000, 100 },
        { L"図形", L"サイズ", 100, 0, 4000, 1 },
        { L"図形", L"縦横比", 0, -10000, 10000, 100 },
        { L"図形", L"ライン幅", 4000, 0, 4000, 1 },
        { L"シーン", L"再生位置", 0, 0, 100000000, 1000 },
        { L"シーン", L"再生速度", 10000, -200000, 200000, 100 },
        { L"音声波形表示", L"横幅", 800, 10, 4000, 1 },
        { L"音声波形表示", L"高さ", 400, 10, 4000, 1 },
        { L"音声波形表示", L"再生位置", 0, 0, 20000000, 1000 },
        { L"音声波形表示", L"再生速度", 10000, -200000, 200000, 100 },
        { L"音声波形表示", L"音量", 10000, 0, 100000, 100 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(System::toNarrow(row.effect) + " " + System::toNarrow(row.item));
        const auto effect = registry.createEffect(row.effect);
        // Remains null when no item has the name, so a renamed item is reported by the assertion
        // after the loop.
        const Effect::EffectItemNumber* found = nullptr;
        for (const EffectItem* item : effect->items)
            if (item->name == row.item)
                found = &item->to<Effect::EffectItemNumber>();
        // Has to stop the test, because the checks below dereference the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->defaultValue, row.defaultValue);
        // Speeds reach down to -200000 at scale 100, which is -2000.00, so negative playback
        // speeds are within range.
        EXPECT_EQ(found->minValue, row.minValue);
        // The limits differ between inputs: the play position ends at 100000.000 for the movie,
        // audio and scene inputs but at 20000.000 for the waveform object.
        EXPECT_EQ(found->maxValue, row.maxValue);
        EXPECT_EQ(found->scale, row.scale);
        EXPECT_EQ(found->visible, 1);
    }
}

TEST_F(InputEffects, PlayPositionsMoveOverThePlayRange)
{
    // The inputs that have a play position; the others have no item of that name.
    for (const wchar_t* name : { L"動画ファイル", L"音声ファイル", L"シーン", L"音声波形表示" }) {
        SCOPED_TRACE(System::toNarrow(name));
        const auto effect = registry.createEffect(name);
        for (const EffectItem* item : effect->items) {
            // The movie's play position has a type of its own but is still a numeric item
            // underneath, so both types are let through. Other items must be skipped, as they
            // cannot be read as numbers.
            if (item->type != EffectItem::typeNumber && item->type != EffectItem::typePlayPosition)
                continue;
            const auto* movement = item->to<Effect::EffectItemNumber>().movement;
            // Checks both directions: the play position moves over the play range, and every other
            // numeric item of these effects starts without movement.
            EXPECT_EQ(movement,
                item->name == L"再生位置" ? Effect::MovementList::movieRange() : Effect::MovementList::noMove())
                << System::toNarrow(item->name);
        }
    }
}

TEST_F(InputEffects, ANewMovieObjectWritesEveryItemInTableOrder)
{
    // Goes through the real writer, so the line ends and the order of the lines are covered as
    // well as the values.
    const std::string text = savedSection(*registry.createEffect(L"動画ファイル"));
    // The effect name comes first, then the items in table order. Items with empty text, such as
    // the file, are written too, with nothing after the equals sign.
    EXPECT_EQ(text,
        "[0]\r\neffect.name=動画ファイル\r\n"
        "再生位置=0.000,0.000,再生範囲,0\r\n再生速度=100.00\r\nファイル=\r\nトラック=0\r\nループ再生=0\r\n音声付き="
        "0\r\nYUV=\r\n");
}

TEST_F(InputEffects, SharedRowsOfTheSettingPaneCoverTheWholeWidth)
{
    // Items 7 to 10 of the text table share a row: decoration, alignment, B and I.
    auto text = registry.createEffect(L"テキスト");
    const auto& decoration = text->items[7]->to<Effect::EffectItemSelectButton>();
    const auto& alignment = text->items[8]->to<Effect::EffectItemSelectButton>();
    const auto& bold = text->items[9]->to<Effect::EffectItemCheckButton>();
    const auto& italic = text->items[10]->to<Effect::EffectItemCheckButton>();
    // Each right edge must equal the next left edge, from 0 to 1, so the row has neither gaps nor
    // overlaps. The inner splits themselves are left free.
    EXPECT_FLOAT_EQ(decoration.rowLeft, 0.0f);
    EXPECT_FLOAT_EQ(decoration.rowRight, alignment.rowLeft);
    EXPECT_FLOAT_EQ(alignment.rowRight, bold.rowLeft);
    EXPECT_FLOAT_EQ(bold.rowRight, italic.rowLeft);
    EXPECT_FLOAT_EQ(italic.rowRight, 1.0f);

    const auto wave = registry.createEffect(L"音声波形表示");
    auto& waveform = dynamic_cast<Effect::WaveImageInput&>(*wave);
    // The preset button, the spectrum button and the mirror button split their row in thirds, with
    // edges at 0.333 and 0.666.
    EXPECT_FLOAT_EQ(waveform.presets.rowRight, 0.333f);
    EXPECT_FLOAT_EQ(waveform.spectrum.rowLeft, 0.333f);
    EXPECT_FLOAT_EQ(waveform.spectrum.rowRight, 0.666f);
    EXPECT_FLOAT_EQ(waveform.mirror.rowRight, 1.0f);
}

TEST_F(InputEffects, SelectTextsOutsideTheListLeaveTheValue)
{
    auto text = registry.createEffect(L"テキスト");
    EffectItem& decoration = *text->items[7];
    // First moves the value away from its default, so that the rejected text below can be told
    // apart from a reset to the default.
    decoration.fromString("縁取り文字(太)");
    EXPECT_EQ(decoration.toString(), "縁取り文字(太)");
    decoration.fromString("縁取り文字(極太)");
    // A text that is not in the list is ignored: neither stored nor replaced by the first choice.
    EXPECT_EQ(decoration.toString(), "縁取り文字(太)");
    EffectItem& alignment = *text->items[8];
    // This choice contains a blank and brackets, and must be matched and written back unchanged.
    alignment.fromString("縦書 下寄[左]");
    EXPECT_EQ(alignment.toString(), "縦書 下寄[左]");
}

TEST_F(InputEffects, OnlyTheSceneInputAnswersThatItCarriesSound)
{
    for (const EffectRow& row : inputTables()) {
        SCOPED_TRACE(System::toNarrow(row.name));
        const auto effect = registry.createEffect(row.name);
        // The names are compared as strings; comparing the two character pointers would not
        // compare their text.
        const bool scene = std::wstring(row.name) == L"シーン";
        // Track 0 of the scene answers 1. The movie file answers 0 here even though its media
        // value includes sound.
        EXPECT_EQ(effect->getAudioTrackInfo(0), scene ? 1 : 0);
        // Track 1 does not exist for any input, the scene included.
        EXPECT_EQ(effect->getAudioTrackInfo(1), 0);
    }
}

TEST_F(InputEffects, FileItemsUseTheInstalledFiltersAndOlderOnesStayValid)
{
    const auto before = registry.createEffect(L"動画ファイル");
    // Keeps the raw pointer held by the item, while the next line copies the text behind it for
    // the comparison at the end.
    const wchar_t* oldFilter = dynamic_cast<Effect::MovieLoad&>(*before).file.fileFilter;
    const std::wstring oldText = oldFilter;
    // The filter is a list of parts separated by null characters. It is passed on with its full
    // array size, since a string built from the pointer alone would stop at the first null.
    static const wchar_t video[] = L"VideoFile (*.avi)\0*.avi\0";
    Effect::InputSources::setFileFilters(
        { std::wstring(video, std::size(video)), L"AudioFile (*.wav)", L"ImageFile (*.png)" });
    // Created by the registry that existed before the change, so new instances pick up the filters
    // set in between.
    const auto movie = registry.createEffect(L"動画ファイル");
    const auto& file = dynamic_cast<Effect::MovieLoad&>(*movie).file;
    EXPECT_EQ(std::wstring(file.fileFilter), L"VideoFile (*.avi)");
    // The first part is 17 characters long and its null sits at index 17, so the pattern begins at
    // 18. Reading it proves that the text after the null survived.
    EXPECT_EQ(std::wstring(file.fileFilter + 18), L"*.avi");
    // The file item is the third in the audio table and the first in the image table.
    EXPECT_EQ(std::wstring(registry.createEffect(L"音声ファイル")->items[2]->to<Effect::EffectItemFile>().fileFilter),
        L"AudioFile (*.wav)");
    EXPECT_EQ(std::wstring(registry.createEffect(L"画像ファイル")->items[0]->to<Effect::EffectItemFile>().fileFilter),
        L"ImageFile (*.png)");
    // The older item still points at the text it was created with, so setting new filters must not
    // free or overwrite the old ones.
    EXPECT_EQ(std::wstring(oldFilter), oldText);
}

TEST_F(InputEffects, FiguresDefaultToTheBuiltInList)
{
    // No figure list was set by this test, so the built-in names are the ones expected.
    const auto& names = Effect::InputSources::figureNames();
    ASSERT_EQ(names.choices.size(), 8u);
    // Only the count and both ends are checked, which is enough to notice an added, lost or
    // shifted entry there.
    EXPECT_EQ(std::wstring(names.choices.at(0)), L"背景");
    EXPECT_EQ(std::wstring(names.choices.at(7)), L"ハート");
    auto figure = registry.createEffect(L"図形");
    EffectItem& kind = *figure->items[0];
    kind.fromString("星型");
    EXPECT_EQ(kind.toString(), "星型");
    // Unlike the select buttons above, a figure accepts text outside its list, so a file path is
    // kept as it is.
    kind.fromString("/tmp/shape.svg");
    EXPECT_EQ(kind.toString(), "/tmp/shape.svg");
}

} // namespace
