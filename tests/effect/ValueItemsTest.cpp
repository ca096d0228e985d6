// Value texts of the plain value items: printing, parsing, older-format forms, escapes,
// malformed input, clones and the controls each class asks for.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemButton.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemCheckButton.h"
#include "effect/item/EffectItemCheckInteger.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemData.h"
#include "effect/item/EffectItemGroupLabel.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemLayerRange.h"
#include "effect/item/EffectItemScene.h"
#include "effect/item/EffectItemSelect.h"
#include "effect/item/EffectItemSelectButton.h"
#include "effect/item/EffectItemString.h"
#include "effect/item/EffectItemText.h"
#include "effect/item/EffectItemYUV.h"
#include "media/YUVformat.h"
#include "support/LogCapture.h"

namespace {

using Effect::EffectItem;
using Effect::EffectItemList;
using Maker = std::function<std::unique_ptr<EffectItem>(EffectItemList&)>;

// Checks what the value items print, read, copy and compare, and which control each class asks
// for. The Maker functions keep the constructor arguments and build an item into whatever list
// they are given, so a table row can describe an item before it exists. abaList supplies the
// choices for the select items: "A" stands for both 0 and 2, which makes finding a value by its
// text ambiguous. The colour resolver and the control factory are shared by all items, so the
// tests that set them also clear them.
std::shared_ptr<Effect::EffectItemSelect::SharedList> abaList()
{
    auto list = std::make_shared<Effect::EffectItemSelect::SharedList>();
    list->insert(0, L"A");
    list->insert(1, L"B");
    list->insert(2, L"A");
    return list;
}

Maker check(bool value)
{
    // Captures by value, because the maker runs after this function has returned.
    return [=](EffectItemList& l) { return std::make_unique<Effect::EffectItemCheck>(l, L"c", value); };
}
Maker integer(int v)
{
    // The range is 0 to 1000, yet the table expects 5000 and -12 to be kept, as reading does not
    // clamp.
    return [=](EffectItemList& l) { return std::make_unique<Effect::EffectItemInteger>(l, L"i", v, 0, 1000); };
}
// An old file stores the position instead of the text, so "1" reads as "B". A position that is not
// listed, such as 7, ends up as "A", whereas an unknown text leaves the item unchanged.
Maker select(int v)
{
    return [=](EffectItemList& l) { return std::make_unique<Effect::EffectItemSelect>(l, L"s", v, abaList()); };
}
// An old value named "text" holds UTF-16 units in hex with the low byte first: 4100 4200 3000 is
// 0x0041, 0x0042, 0x0030, or "AB0". A zero unit ends the text, and 3dd8 00de is the pair D83D
// DE00, one character. Under another old name the value is taken as plain text.
Maker text(std::wstring t)
{
    return [=](EffectItemList& l) { return std::make_unique<Effect::EffectItemText>(l, L"t", t); };
}
// An old yc colour holds three 16-bit numbers with the low byte first, where a brightness of 4096
// is full. In 0008 0000 e803 the brightness is 2048, so blue, which the zero second number leaves
// alone, is 2048 / 4096 * 255 = 127.5 and rounds up to 128, printed as 80.
Maker color(uint8_t r, uint8_t g, uint8_t b)
{
    return [=](EffectItemList& l) {
        // Built with the optional type; an empty text or an old "no_" value of 1 leaves the colour
        // unspecified, which prints as an empty text.
        return std::make_unique<Effect::EffectItemColor>(l, L"col", r, g, b, false, EffectItem::typeColorOptional);
    };
}
// Text is a colour space name with an optional range after a comma. The automatic space prints as
// nothing before the comma, and a range that is not a number is dropped while the name is kept.
Maker yuv()
{
    return [](EffectItemList& l) { return std::make_unique<Effect::EffectItemYUV>(l, L"yuv"); };
}
// Two initial bytes make an item that takes exactly four hex digits, so "abc" is ignored. A bad
// second digit does not stop the reading: "0g12" gives 00 and then 12.
Maker data(std::vector<uint8_t> initial)
{
    return [=](EffectItemList& l) {
        return std::make_unique<Effect::EffectItemData>(l, L"d", initial.size(), initial.data());
    };
}

// String and Number select fromString and fromNumberString. The other two both go through
// fromLmoString and differ only in its last argument.
enum class Read { String, Number, Lmo, LmoNumber };

// One row: build an item, read input by one route, then compare. The printed text is checked after
// a refused input too, where it has to show the value from before the read.
struct TextCase {
    const char* label;
    Maker make;
    Read read;
    std::wstring oldName; // for the older-format reads
    std::string input;
    bool throws;
    std::string printed; // toString after the read
};

// Loads the colour space table before each test, because the yuv rows can only name spaces that
// the table holds.
class YuvNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        Media::YUVformat::InitializeColorTable([](const std::string&, int key) -> std::optional<std::string> {
            const char* entries[]
                = { "BT.601,0,1,0,1.402,1,-0.344,-0.714,1,1.772,0", "BT.709,720,1,0,1.575,1,-0.187,-0.468,1,1.856,0" };
            // Keys 0 and 1 have entries; a later key gets no value.
            if (key < 2)
                return entries[key];
            return std::nullopt;
        });
    }
};

using ValueText = YuvNames;

TEST_F(ValueText, ReadsAndPrintsAsTheFileFormatWrites)
{
    // The printed column is the normal form, not an echo of the input: a check of 2 prints 1,
    // upper-case hex prints in lower case, and an unknown escape prints with its backslash
    // doubled. Script numbers for a colour may be decimal or hex: 16744448 is 0xff8000, so both
    // rows print ff8000.
    const TextCase cases[] = {
        { "check reads 2 as set", check(false), Read::String, L"", "2", false, "1" },
        { "check reads 0", check(true), Read::String, L"", "0", false, "0" },
        { "check skips leading blanks", check(false), Read::String, L"", " 7", false, "1" },
        { "check refuses text", check(true), Read::String, L"", "abc", true, "1" },
        { "integer is not clamped", integer(3), Read::String, L"", "5000", false, "5000" },
        { "integer negative", integer(3), Read::String, L"", "-12", false, "-12" },
        { "integer refuses text", integer(3), Read::String, L"", "x1", true, "3" },
        { "integer refuses overflow", integer(3), Read::String, L"", "99999999999", true, "3" },
        { "select repeated text takes smallest", select(1), Read::String, L"", "A", false, "A" },
        { "select unknown text unchanged", select(1), Read::String, L"", "C", false, "B" },
        { "select old position", select(0), Read::Lmo, L"mode", "2", false, "A" },
        { "select old position 1", select(0), Read::Lmo, L"mode", "1", false, "B" },
        { "select old position not listed", select(1), Read::Lmo, L"mode", "7", false, "A" },
        { "select long old value is a name", select(0), Read::Lmo, L"mode", "B", false, "B" },
        { "text escapes backslash and breaks", text(L""), Read::String, L"", "a\\\\b\\nc", false, "a\\\\b\\nc" },
        { "text keeps unknown escapes", text(L""), Read::String, L"", "x\\ty\\", false, "x\\\\ty\\\\" },
        { "text old hex, low byte first", text(L"old"), Read::Lmo, L"text", "410042003000", false, "AB0" },
        { "text old hex ends at zero unit", text(L"old"), Read::Lmo, L"text", "4100000042000000", false, "A" },
        { "text old hex surrogate pair", text(L""), Read::Lmo, L"text", "3dd800de", false, "\xF0\x9F\x98\x80" },
        { "text other old name is plain", text(L""), Read::Lmo, L"name", "4100", false, "4100" },
        { "colour empty is unspecified", color(1, 2, 3), Read::String, L"", "", false, "" },
        { "colour blanks around", color(1, 2, 3), Read::String, L"", " ff8000 ", false, "ff8000" },
        { "colour upper case", color(1, 2, 3), Read::String, L"", "FF80A0", false, "ff80a0" },
        { "colour blanks only", color(1, 2, 3), Read::String, L"", "   ", true, "010203" },
        { "colour not hex", color(1, 2, 3), Read::String, L"", "zz0000", true, "010203" },
        { "colour too short", color(1, 2, 3), Read::String, L"", "ff80", true, "010203" },
        { "colour script number", color(1, 2, 3), Read::Number, L"", "16744448", false, "ff8000" },
        { "colour script hex", color(1, 2, 3), Read::Number, L"", "ff8000", false, "ff8000" },
        { "colour old no_ switch", color(1, 2, 3), Read::Lmo, L"no_color", "1", false, "" },
        { "colour old no_ off", color(1, 2, 3), Read::Lmo, L"no_color", "0", false, "010203" },
        { "colour old yc white", color(1, 2, 3), Read::Lmo, L"color_yc", "001000000000", false, "ffffff" },
        { "colour old yc rounds half away", color(1, 2, 3), Read::Lmo, L"color_yc2", "00080000e803", false, "d75380" },
        { "colour old yc wrong length", color(1, 2, 3), Read::Lmo, L"color_yc", "0010", false, "010203" },
        { "colour old hex", color(1, 2, 3), Read::Lmo, L"color", "00ff00", false, "00ff00" },
        { "colour old empty stays", color(1, 2, 3), Read::Lmo, L"color", "", false, "010203" },
        { "colour old number", color(1, 2, 3), Read::LmoNumber, L"color", "255", false, "0000ff" },
        { "yuv automatic with range", yuv(), Read::String, L"", "自動,1", false, ",1" },
        { "yuv named space", yuv(), Read::String, L"", "BT.709", false, "BT.709" },
        { "yuv named space and range", yuv(), Read::String, L"", "BT.601,1", false, "BT.601,1" },
        { "yuv bad range ignored", yuv(), Read::String, L"", "BT.601,x", false, "BT.601" },
        { "yuv empty", yuv(), Read::String, L"", "", false, "" },
        { "data wrong length ignored", data({ 1, 2 }), Read::String, L"", "abc", false, "0102" },
        { "data two bytes", data({ 1, 2 }), Read::String, L"", "0aFF", false, "0aff" },
        { "data second digit not hex", data({ 1, 2 }), Read::String, L"", "0g12", false, "0012" },
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Declared before the item, so that the item is destroyed first, while its list still
        // exists.
        EffectItemList items;
        auto item = c.make(items);
        // A flag instead of a throw assertion lets rows that throw and rows that do not share the
        // checks below.
        bool threw = false;
        try {
            switch (c.read) {
            case Read::String:
                item->fromString(c.input);
                break;
            case Read::Number:
                item->fromNumberString(c.input);
                break;
            case Read::Lmo:
                item->fromLmoString(c.input, c.oldName, L"effect", false);
                break;
            case Read::LmoNumber:
                // With the last argument true the old value is a number: "255" becomes 0000ff,
                // whereas the plain route reads "00ff00" as hex digits.
                item->fromLmoString(c.input, c.oldName, L"effect", true);
                break;
            }
        } catch (const std::exception&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(item->toString(), c.printed);
    }
}

TEST_F(ValueText, PrintedTextReadsBackToAnEqualItem)
{
    // The text has a real line feed and also a backslash followed by the letter n; both survive
    // only if the backslash itself is escaped. The integer lies outside its range and must come
    // back unclamped.
    const Maker makers[]
        = { check(true), integer(-7), select(1), text(L"a\\b\nc\\n"), color(0, 128, 255), data({ 0, 127, 255 }) };
    for (const Maker& make : makers) {
        EffectItemList items;
        auto original = make(items);
        // A select made twice gets two separate lists from abaList, so equality cannot depend on
        // sharing one.
        auto copy = make(items);
        copy->fromString(original->toString());
        EXPECT_TRUE(copy->equals(*original)) << original->toString();
        EXPECT_EQ(copy->toString(), original->toString());
    }
}

TEST(EffectItemText, LineBreaksComeBackAsLineFeeds)
{
    EffectItemList items;
    Effect::EffectItemText item(items, L"t", L"a\\b\r\nc\rd\ne");
    // CR LF counts as one break, and a lone CR or LF as one each, so three breaks are printed.
    EXPECT_EQ(item.toString(), "a\\\\b\\nc\\nd\\ne");
    item.fromString(item.toString());
    // The printed form does not record which kind of break it was, so reading it back changes the
    // text itself.
    EXPECT_EQ(item.text, L"a\\b\nc\nd\ne");
}

// The diff record of two texts: each item keeps only its changed middle past the common
// prefix and suffix, and an item holding the first text takes the second from the after
// record and the first back from the before record.
void expectDiff(
    const wchar_t* first, const wchar_t* second, int prefix, int suffix, const wchar_t* removed, const wchar_t* added)
{
    EffectItemList items;
    Effect::EffectItemText before(items, L"t", first);
    Effect::EffectItemText after(items, L"t", second);
    // Works in place: both items lose their full text and keep only the changed middle, with the
    // same prefix and suffix lengths in each.
    Effect::EffectItemText::makeDiff(before, after);
    EXPECT_EQ(before.diffPrefix, prefix);
    EXPECT_EQ(before.diffSuffix, suffix);
    EXPECT_EQ(after.diffPrefix, prefix);
    EXPECT_EQ(after.diffSuffix, suffix);
    EXPECT_EQ(before.text, removed);
    EXPECT_EQ(after.text, added);

    // Needs a new item with the full first text, since before has been cut down.
    Effect::EffectItemText target(items, L"t", first);
    // The record keeps the target's own ends and swaps the middle: of abcXYZdef the first 3 and
    // last 3 characters stay and Q goes between them, giving abcQdef.
    target.copyValue(after);
    EXPECT_EQ(target.text, second);
    // The lengths are equal in both records, so the same step with the other middle undoes the
    // change.
    target.copyValue(before);
    EXPECT_EQ(target.text, first);
}

TEST(EffectItemText, DiffRecordKeepsOnlyTheChangedMiddle) { expectDiff(L"abcXYZdef", L"abcQdef", 3, 3, L"XYZ", L"Q"); }

TEST(EffectItemText, DiffOfOverlappingEndsDoesNotCountCharactersTwice)
{
    // The prefix already takes all three characters of the shorter text, so nothing is left for
    // the suffix. Counting 3 at both ends would claim 6 characters out of 3.
    expectDiff(L"aaa", L"aaaa", 3, 0, L"", L"a");

    // Equal texts are left whole with a prefix of 0, not reduced to an empty middle.
    EffectItemList items;
    Effect::EffectItemText same1(items, L"t", L"abc"), same2(items, L"t", L"abc");
    Effect::EffectItemText::makeDiff(same1, same2);
    EXPECT_EQ(same1.diffPrefix, 0);
    EXPECT_EQ(same1.text, L"abc");
}

TEST(EffectItemData, MalformedPairStopsWithAWarningAndKeepsTheBytes)
{
    TestSupport::LogCapture log;
    EffectItemList items;
    const uint8_t initial[] = { 1, 2 };
    Effect::EffectItemData item(items, L"d", 2, initial);
    // The length is right for two bytes, so the text is not turned away for that; the first digit
    // of the first pair is what stops it, before any byte is written.
    item.fromString("g012");
    EXPECT_EQ(item.bytes, (std::vector<uint8_t> { 1, 2 }));
    EXPECT_TRUE(log.contains("WARN", "invalid hex format"));
}

TEST(EffectItemData, SizeAboveTheLimitIsRefused)
{
    EffectItemList items;
    // The limit itself is allowed: 1025 throws from the constructor and 1024 does not.
    EXPECT_THROW(Effect::EffectItemData(items, L"d", 1025), std::exception);
    Effect::EffectItemData zero(items, L"d", 1024);
    EXPECT_EQ(zero.bytes.size(), 1024u);
    // Without initial data the bytes are zero, and each prints as two digits, which makes 2048.
    EXPECT_EQ(zero.toString(), std::string(2048, '0'));
}

TEST(EffectItemSelect, ValueOutsideTheListPrintsEmptyAndReadsBackAsTheDefault)
{
    TestSupport::LogCapture log;
    EffectItemList items;
    // The list holds 0 to 2, and the constructor accepts 9 all the same; the warning comes only
    // when the item is printed.
    Effect::EffectItemSelect item(items, L"s", 9, abaList());
    EXPECT_EQ(item.toString(), "");
    EXPECT_TRUE(log.contains("WARN", "choice 9 of [s] is not in its list"));
    Effect::EffectItemSelect reread(items, L"s", 9, abaList());
    // The empty text matches no choice and gives the item its default, here also 9, so the value
    // outside the list survives the round trip.
    reread.fromString(item.toString());
    EXPECT_TRUE(reread.equals(item));
}

TEST(EffectItemSelect, SharedListIndexKeepsTheSmallestValueOfARepeatedText)
{
    Effect::EffectItemSelect::SharedList list;
    // The text lookup answers with the value added first, not the lowest: 5 comes before 3 here,
    // and 2 before 1 in the second list.
    list.addItem(5, L"X");
    list.addItem(3, L"X");
    list.insert(3, L"Y"); // already mapped: kept
    EXPECT_EQ(list.findValue(L"X"), 5); // the index keeps what it had
    EXPECT_STREQ(list.choices.at(3), L"X");
    // The refused insert must not leave its text in the index either.
    EXPECT_FALSE(list.contains(L"Y"));
    // An unknown text throws here, so a caller that is not sure of it has to ask contains first.
    EXPECT_THROW(list.findValue(L"Z"), std::out_of_range);

    Effect::EffectItemSelect::SharedList fresh;
    fresh.insert(2, L"A");
    fresh.insert(1, L"A");
    EXPECT_EQ(fresh.findValue(L"A"), 2);
}

TEST(EffectItemColor, ColourAsFloats)
{
    EffectItemList items;
    Effect::EffectItemColor item(items, L"c", 255, 0, 51);
    auto rgba = item.getColor();
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(rgba[1], 0.0f);
    // 51 / 255 is 0.2; the fourth component is 1, as the item stores no opacity in its three
    // arguments.
    EXPECT_FLOAT_EQ(rgba[2], 0.2f);
    EXPECT_FLOAT_EQ(rgba[3], 1.0f);
}

TEST(EffectItemColor, ExpandedColourSettingsReplaceTheItemsColourWhileActive)
{
    EffectItemList items;
    Effect::EffectItemColor first(items, L"c1", 255, 255, 255), second(items, L"c2", 0, 0, 0);
    Effect::RenderContext section;
    EXPECT_FLOAT_EQ(first.getColor(section)[0], 1.0f);
    // The resolver belongs to the class, not to one item, and this one refers to locals of the
    // test, so it has to be gone before they are.
    Effect::EffectItemColor::setExpandedColorResolver(
        [&](const Effect::EffectItemColor& item,
            const Effect::RenderContext&) -> std::optional<std::array<uint8_t, 3>> {
            // Compared by address, so the replacement reaches just this one item; no value means
            // the item's own colour is used.
            if (&item == &second)
                return std::array<uint8_t, 3> { 0, 255, 0 };
            return std::nullopt;
        });
    auto expanded = second.getColor(section);
    // Cleared before the checks, so that the last two read the items' own colours again while
    // expanded still holds the replaced one.
    Effect::EffectItemColor::setExpandedColorResolver({});
    EXPECT_FLOAT_EQ(expanded[1], 1.0f);
    EXPECT_FLOAT_EQ(first.getColor(section)[1], 1.0f);
    EXPECT_FLOAT_EQ(second.getColor(section)[1], 0.0f);
}

TEST(ValueItems, CloneKeepsEveryField)
{
    // Outlives the originals, which are declared after it and so are destroyed before it.
    EffectItemList items;
    std::vector<std::unique_ptr<EffectItem>> originals;
    auto list = abaList();
    originals.push_back(std::make_unique<Effect::EffectItemCheckButton>(items, L"B", true, 0.8f, 0.9f));
    originals.push_back(std::make_unique<Effect::EffectItemCheckInteger>(items, L"ci", true));
    originals.push_back(std::make_unique<Effect::EffectItemScene>(items, L"シーン", 4, 0, 1000000));
    originals.push_back(std::make_unique<Effect::EffectItemLayerRange>(items, L"対象レイヤー数", 2, 0, 1000));
    originals.push_back(std::make_unique<Effect::EffectItemSelectButton>(items, L"sb", 1, list, 0.0f, 0.4f));
    originals.push_back(std::make_unique<Effect::EffectItemString>(items, L"v", L"{1,2}", EffectItem::typeScriptTable));
    originals.push_back(std::make_unique<Effect::EffectItemColor>(items, L"col", 1, 2, 3, true));
    for (auto& original : originals) {
        // Set after construction, so a clone that only repeated the constructor arguments would be
        // noticed.
        original->notifyChange = 1;
        original->hidden = 1;
        auto copy = original->clone();
        SCOPED_TRACE(original->toString());
        EXPECT_EQ(copy->type, original->type);
        EXPECT_EQ(copy->name, original->name);
        EXPECT_EQ(copy->notifyChange, 1);
        EXPECT_EQ(copy->hidden, 1);
        EXPECT_TRUE(copy->equals(*original));
        EXPECT_EQ(copy->toString(), original->toString());
    }
    // The loop sees only what the base class offers; from here on the fields of the concrete
    // classes are checked.
    auto& button = static_cast<Effect::EffectItemCheckButton&>(*originals[0]);
    auto buttonCopy = button.clone();
    EXPECT_FLOAT_EQ(buttonCopy->to<Effect::EffectItemCheckButton>().rowLeft, 0.8f);
    auto selectCopy = originals[4]->clone();
    // Compared by address: a clone points at the same choices and does not copy them.
    EXPECT_EQ(selectCopy->to<Effect::EffectItemSelectButton>().list, list.get());
    // Clones do not join the list. Two of them are still alive here, yet only the seven originals
    // are counted.
    EXPECT_EQ(items.size(), originals.size());
}

TEST(ValueItems, IntegerCopyTakesTheRangeEqualsComparesTheValue)
{
    EffectItemList items;
    Effect::EffectItemInteger a(items, L"i", 1, 0, 10), b(items, L"i", 1, -5, 5);
    // The ranges differ, 0 to 10 against -5 to 5, and still the items are equal because the values
    // are.
    EXPECT_TRUE(a.equals(b));
    b.value = 4;
    // Unlike equals, copying takes the range along with the value.
    a.copyValue(b);
    EXPECT_EQ(a.value, 4);
    EXPECT_EQ(a.minValue, -5);
    EXPECT_EQ(a.maxValue, 5);
}

TEST(ValueItems, ValuelessItemsStoreNothingAndAlwaysMatch)
{
    EffectItemList items;
    int pressed = 0;
    Effect::EffectItemButton button(
        items, L"波形のプリセット", [&] { ++pressed; }, 0.0f, 0.333f);
    // The third argument makes the label start hidden.
    Effect::EffectItemGroupLabel label(items, L"Group", true);
    EXPECT_EQ(label.noSave, 1);
    EXPECT_EQ(label.hidden, 1);
    EXPECT_EQ(label.toString(), "");
    EXPECT_EQ(button.toString(), "");
    auto copy = button.clone();
    // The clone carries the same callback, so pressing it raises the counter of the original.
    copy->to<Effect::EffectItemButton>().callback();
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(label.equals(*label.clone()));
}

// Keeps the kind it was asked for, which shows what an item requested without a real pane being
// built.
struct RecordedControl : Effect::ItemControl {
    Effect::ItemControlKind kind;
    explicit RecordedControl(Effect::ItemControlKind kind)
        : kind(kind)
    {
    }
};

// Sets the factory for the length of one test. Clearing it afterwards matters to the test at the
// end of the file, which expects that none is set.
class ControlFactory : public ::testing::Test {
protected:
    void SetUp() override
    {
        Effect::ItemControlFactory::set(
            [](Effect::ItemControlKind kind, Effect::ItemControlParent&, const std::shared_ptr<Effect::EffectBase>&,
                EffectItem&) { return std::make_shared<RecordedControl>(kind); });
    }
    void TearDown() override { Effect::ItemControlFactory::set({}); }
    Effect::ItemControlParent parent;
};

TEST_F(ControlFactory, EachClassAsksForItsControlOrNone)
{
    using K = Effect::ItemControlKind;
    EffectItemList items;
    auto list = abaList();
    struct Case {
        std::unique_ptr<EffectItem> item;
        // No value means that createControl has to return null.
        std::optional<K> kind;
    };
    // Filled by push_back, because a Case owns its item and can only be moved, which an
    // initializer list does not allow.
    std::vector<Case> cases;
    cases.push_back({ std::make_unique<Effect::EffectItemCheck>(items, L"c", true, true), K::Check });
    // The last argument turns the control off; the integer and layer range rows below do the same.
    cases.push_back({ std::make_unique<Effect::EffectItemCheck>(items, L"c", true, false), std::nullopt });
    cases.push_back({ std::make_unique<Effect::EffectItemCheckInteger>(items, L"c", true), K::Check });
    cases.push_back({ std::make_unique<Effect::EffectItemCheckButton>(items, L"b", true, 0, 1), K::CheckButton });
    cases.push_back({ std::make_unique<Effect::EffectItemInteger>(items, L"i", 0, 0, 1), K::Integer });
    cases.push_back({ std::make_unique<Effect::EffectItemInteger>(items, L"i", 0, 0, 1, false), std::nullopt });
    // Here the control is turned on, but the hidden type alone is enough to prevent it.
    cases.push_back(
        { std::make_unique<Effect::EffectItemInteger>(items, L"音声付き", 0, 0, 1, true, EffectItem::typeHiddenInteger),
            std::nullopt });
    cases.push_back({ std::make_unique<Effect::EffectItemScene>(items, L"s", 0, 0, 1), K::Scene });
    cases.push_back({ std::make_unique<Effect::EffectItemLayerRange>(items, L"l", 0, 0, 1), K::LayerRange });
    cases.push_back({ std::make_unique<Effect::EffectItemLayerRange>(items, L"l", 0, 0, 1, false), std::nullopt });
    cases.push_back({ std::make_unique<Effect::EffectItemSelect>(items, L"s", 0, list), K::Select });
    cases.push_back({ std::make_unique<Effect::EffectItemSelectButton>(items, L"s", 0, list, 0, 1), K::SelectButton });
    cases.push_back({ std::make_unique<Effect::EffectItemText>(items, L"t", L""), K::Text });
    cases.push_back({ std::make_unique<Effect::EffectItemString>(items, L"s", L""), K::String });
    cases.push_back({ std::make_unique<Effect::EffectItemColor>(items, L"c", 0, 0, 0), K::Color });
    cases.push_back({ std::make_unique<Effect::EffectItemButton>(items, L"b", nullptr, 0, 1), K::Button });
    cases.push_back({ std::make_unique<Effect::EffectItemGroupLabel>(items, L"g"), std::nullopt });
    cases.push_back({ std::make_unique<Effect::EffectItemYUV>(items, L"y"), std::nullopt });
    cases.push_back({ std::make_unique<Effect::EffectItemData>(items, L"d", 1), std::nullopt });
    for (Case& c : cases) {
        // The effect may be null here because the factory of this fixture ignores it.
        auto control = c.item->createControl(parent, nullptr);
        SCOPED_TRACE(static_cast<int>(c.item->type));
        ASSERT_EQ(control != nullptr, c.kind.has_value());
        // Both sides of the check above may agree on there being no control, so the pointer is
        // tested before use.
        if (control) {
            // The cast holds because SetUp installed a factory that makes nothing but
            // RecordedControl.
            EXPECT_EQ(static_cast<RecordedControl&>(*control).kind, *c.kind);
        }
    }
}

TEST(ItemControlFactory, WithoutPanesNoItemMakesAControl)
{
    EffectItemList items;
    Effect::EffectItemString item(items, L"s", L"");
    Effect::ItemControlParent parent;
    // The same class does get a control in the test above, so the null comes from the absent
    // factory, which an item has to cope with.
    EXPECT_EQ(item.createControl(parent, nullptr), nullptr);
}

} // namespace
