// Palettes on disk: the text form read leniently and written back the same, the default
// palette made when there is none, names that could leave the folder refused, and the
// preset colours taken from the named colours.
#include <gtest/gtest.h>

#include <filesystem>

#include "effect/palette/PaletteManager.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

namespace {

using Effect::Palette;
using Effect::PaletteManager;

class PaletteManagerTest : public ::testing::Test {
public:
    // Each call makes a separate manager on the same folder, so a second one knows only what is on
    // disk. Their errors go to the fixture's one list, and the callback holds the fixture's
    // address, so a manager must not outlive the test.
    PaletteManager manager()
    {
        return PaletteManager([this](const std::wstring& text) { errors.push_back(text); }, {}, folderPath);
    }
    std::wstring file(const std::string& name) { return System::toWide(folder.file(name)); }

    TestSupport::TempFolder folder;
    // Initialised from folder, so it has to stay declared after it.
    std::wstring folderPath = System::toWide(folder.path());
    std::vector<std::wstring> errors;
};

TEST_F(PaletteManagerTest, LinesAreReadLenientlyAndOnlyValidOnesCount)
{
    struct Case {
        const char* line;
        int index; // -1: the line is skipped
        float red;
        const wchar_t* name;
    };
    // The index must lie within 0..63, and a number too large for an integer skips the line rather
    // than throwing. A colour needs six characters, and a pair without a leading hex digit is
    // refused. The name ends at a second bar, so "a|b" gives "a". Hex 80 is 128, hence 128 / 255.
    const Case cases[] = {
        { "3=ff0000|赤", 3, 1.0f, L"赤" },
        { "  5 = 00ff00 ", 5, 0.0f, L"" },
        { "7=800000|a|b", 7, 128 / 255.0f, L"a" },
        { "9=fg0000", 9, 15 / 255.0f, L"" }, // the pair reads up to the bad digit
        { ";1=ffffff", -1, 0, L"" },
        { "64=ffffff", -1, 0, L"" },
        { "-1=ffffff", -1, 0, L"" },
        { "2=fffff", -1, 0, L"" },
        { "2=gg0000", -1, 0, L"" },
        { "2=ff=00", -1, 0, L"" },
        { "x=ffffff", -1, 0, L"" },
        { "99999999999999999999=ffffff", -1, 0, L"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto colors = Palette::parse(std::string(c.line) + "\r\n");
        // The list has its full length whatever the text holds, so valid indexes can be read
        // without a further check.
        ASSERT_EQ(colors.size(), Palette::colorCount);
        size_t changed = 0;
        for (const auto& color : colors)
            changed += color.red != 0 || color.green != 0 || !color.name.empty() ? 1 : 0;
        // Leaves before the lookup below, where -1 would become a huge index.
        if (c.index < 0) {
            EXPECT_EQ(changed, 0u);
            continue;
        }
        const auto& color = colors[static_cast<size_t>(c.index)];
        EXPECT_FLOAT_EQ(color.red, c.red);
        EXPECT_EQ(color.name, c.name);
        // The text form has no alpha, so a colour that was read is opaque.
        EXPECT_EQ(color.alpha, 1.0f);
    }
}

TEST_F(PaletteManagerTest, PaletteRoundTripsOnDisk)
{
    auto original = Palette::makeDefault();
    original->colors[5].name = L"ばら";
    const std::wstring path = file("round.palette");
    PaletteManager::savePaletteFile(path, *original);
    const auto colors = PaletteManager::readPaletteFile(path);
    // A missing file yields an empty result, so this has to hold before the colours are
    // dereferenced.
    ASSERT_TRUE(colors);
    for (size_t i = 0; i < Palette::colorCount; ++i) {
        SCOPED_TRACE(i);
        // Two hex digits store a channel in steps of 1 / 255. Rounding can be off by half a step,
        // and 0.51 leaves a little room for float error.
        EXPECT_NEAR((*colors)[i].red, original->colors[i].red, 0.51 / 255);
        EXPECT_NEAR((*colors)[i].blue, original->colors[i].blue, 0.51 / 255);
        EXPECT_EQ((*colors)[i].name, original->colors[i].name);
    }
    // Writing what was read gives the same bytes.
    const std::wstring again = file("again.palette");
    PaletteManager::savePaletteFile(again, Palette(L"again", *colors));
    // After the first save the channels already sit on whole steps, so a second round of reading
    // and writing must not shift them.
    EXPECT_EQ(TestSupport::readFile(folder.file("again.palette")), TestSupport::readFile(folder.file("round.palette")));
    EXPECT_EQ(TestSupport::readFile(folder.file("round.palette")).substr(0, 16), "0=ffffff|white\r\n");
    EXPECT_FALSE(PaletteManager::readPaletteFile(file("missing.palette")));
}

TEST_F(PaletteManagerTest, EmptyFolderGetsTheDefaultPaletteAndItsPresetColours)
{
    auto palettes = manager();
    // The reload finds no palette and writes the default one, which the checks below look for in
    // memory and on disk.
    palettes.reload();
    EXPECT_TRUE(errors.empty());
    ASSERT_TRUE(palettes.findPalette(L"default"));
    EXPECT_TRUE(std::filesystem::exists(folder.file("default.palette")));
    std::vector<std::wstring> names;
    for (const auto* define : palettes.getPresetColorList())
        names.push_back(define->name);
    // The presets are the named colours, and their order is part of what is checked.
    EXPECT_EQ(names,
        (std::vector<std::wstring> { L"white", L"red", L"yellow", L"green", L"aqua", L"blue", L"magenta", L"black" }));
}

TEST_F(PaletteManagerTest, NamingAColourTakesTheNameFromEveryOtherPalette)
{
    // The part before the dot becomes the group and the rest the item, as the menu check at the
    // end expects.
    folder.write("warm.sunset.palette", "0=ff8000|orange\r\n");
    folder.write("cool.palette", "1=0000ff|deep\r\n");
    auto palettes = manager();
    palettes.reload();
    const auto cool = palettes.findPalette(L"cool");
    ASSERT_TRUE(cool);
    // A colour name is unique across the palettes. Giving "orange" to colour 4 of cool clears it
    // from colour 0 of warm.sunset.
    palettes.setPresetColorName(cool, 4, std::wstring(L"orange"));
    EXPECT_TRUE(palettes.findPalette(L"warm.sunset")->colors[0].name.empty());
    // Both files were rewritten: a reload sees the same names.
    auto again = manager();
    again.reload();
    EXPECT_EQ(again.findPalette(L"cool")->colors[4].name, L"orange");
    EXPECT_TRUE(again.findPalette(L"warm.sunset")->colors[0].name.empty());
    const auto menu = again.getPaletteMenu();
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[1].group, L"warm");
    EXPECT_EQ(menu[1].item, L"sunset");
    // cool has no dot in its name and therefore adds no group.
    EXPECT_EQ(again.getPaletteGroups(), (std::vector<std::wstring> { L"warm" }));
}

TEST_F(PaletteManagerTest, NamesThatLeaveTheFolderAreRefused)
{
    folder.write("mine.palette", "0=ffffff\r\n");
    auto palettes = manager();
    palettes.reload();
    for (const wchar_t* name : { L"../outside", L"a/b", L"..", L"" }) {
        SCOPED_TRACE(System::toNarrow(name));
        // Cleared before each attempt so that the save and the rename are each held to one message
        // of their own.
        errors.clear();
        palettes.savePalette(Palette(name, {}));
        EXPECT_EQ(errors, (std::vector<std::wstring> { L"パレットの保存に失敗しました" }));
        errors.clear();
        palettes.renamePalette(L"mine", name);
        EXPECT_EQ(errors.size(), 1u);
        // A refused rename must leave the source file in place, and the next round needs it again.
        EXPECT_TRUE(std::filesystem::exists(folder.file("mine.palette")));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/../outside.palette"));
    // A plain name still works after the refusals, so they have left the manager's entry for
    // "mine" usable.
    palettes.renamePalette(L"mine", L"yours");
    EXPECT_TRUE(palettes.findPalette(L"yours"));
    EXPECT_FALSE(palettes.findPalette(L"mine"));
}

} // namespace
