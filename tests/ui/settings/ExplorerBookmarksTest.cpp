// The explorer's shared bookmarks without a window: the file read up to its first gap or
// bad section and written back whole, the names offered for a folder, replacing by name
// and removing by path with the listeners told, and the natural order of the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/EventService.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"
#include "ui/settings/ExplorerBookmarks.h"

namespace {

using Component::ExplorerBookmarks;

// Exercises the bookmark list, which is shared static state handed out by reference, so the tests
// both fill it directly and read results from it. The fixture empties it before and after each
// test and supplies a temporary folder for the ini file. Loading replaces the list and saving
// writes it out, while names() reduces it to the names in list order for comparison. The last test
// derives a name from a path and needs neither the list nor the folder.
std::vector<std::wstring> names()
{
    std::vector<std::wstring> out;
    for (const auto& bookmark : ExplorerBookmarks::list())
        out.push_back(bookmark.name);
    return out;
}

class ExplorerBookmarksTest : public testing::Test {
public:
    ExplorerBookmarksTest() { ExplorerBookmarks::list().clear(); }
    ~ExplorerBookmarksTest() override { ExplorerBookmarks::list().clear(); }
    std::wstring file() const { return System::toWide(folder.file("explorer.ini")); }

    TestSupport::TempFolder folder;
};

TEST_F(ExplorerBookmarksTest, TheFileIsReadUpToItsFirstGapOrBadSection)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::wstring> loaded;
    };
    // Sections are followed by number from 0, and reading stops at the first one that is absent or
    // incomplete. In the second row section 1 has no path, so B is dropped and C goes with it,
    // although section 2 is complete.
    const Case cases[] = {
        { "a gap ends the list",
            "[bookmark.0]\r\nname=Takes\r\npath=/m/takes\r\n[bookmark.1]\r\nname=素材\r\npath=/m/素材\r\n"
            "[bookmark.3]\r\nname=Lost\r\npath=/m/lost\r\n",
            { L"Takes", L"素材" } },
        { "a section without a path drops it and every later one",
            "[bookmark.0]\r\nname=A\r\npath=/a\r\n[bookmark.1]\r\nname=B\r\n[bookmark.2]\r\nname=C\r\npath=/c\r\n",
            { L"A" } },
        { "an empty name ends the list", "[bookmark.0]\r\nname=\r\npath=/a\r\n", {} },
        { "not starting at 0 reads nothing", "[bookmark.1]\r\nname=A\r\npath=/a\r\n", {} },
        { "LF line ends and other sections", "[other]\nx=1\n[bookmark.0]\nname=A\npath=%AppData%/films\n", { L"A" } },
    };
    for (const Case& c : cases) {
        folder.write("explorer.ini", c.text);
        // A leftover that the load has to discard; if loading appended, stale would lead the list
        // compared below.
        ExplorerBookmarks::list().push_back({ L"stale", L"/stale" });
        ExplorerBookmarks::load(file());
        EXPECT_EQ(names(), c.loaded) << c.what;
    }
    // Relies on the %AppData% row being the last case, since the list still holds what that row
    // loaded.
    EXPECT_EQ(ExplorerBookmarks::list().front().path, L"%AppData%/films") << "a path variable is kept unexpanded";
    std::filesystem::remove(folder.file("explorer.ini"));
    ExplorerBookmarks::load(file());
    EXPECT_TRUE(ExplorerBookmarks::list().empty()) << "a missing file: no bookmarks";
}

TEST_F(ExplorerBookmarksTest, SavingRewritesTheWholeFileNumberedFromZero)
{
    folder.write("explorer.ini",
        "[bookmark.0]\r\nname=Takes\r\npath=/m/takes\r\n[bookmark.1]\r\nname=素材 2\r\npath=/m/素材\r\n"
        "[bookmark.3]\r\nname=Lost\r\npath=/m/lost\r\n[stray]\r\nkey=1\r\n");
    ExplorerBookmarks::load(file());
    ExplorerBookmarks::save(file());
    // Loading stopped at the absent number 2, so Lost never entered the list. Saving writes
    // nothing but the list, which is why [stray] disappears too.
    EXPECT_EQ(TestSupport::readFile(folder.file("explorer.ini")),
        "[bookmark.0]\r\nname=Takes\r\npath=/m/takes\r\n[bookmark.1]\r\nname=素材 2\r\npath=/m/素材\r\n");
    ExplorerBookmarks::list().clear();
    ExplorerBookmarks::load(file());
    EXPECT_EQ(names(), (std::vector<std::wstring> { L"Takes", L"素材 2" }));

    ExplorerBookmarks::list().clear();
    ExplorerBookmarks::save(file());
    EXPECT_EQ(TestSupport::readFile(folder.file("explorer.ini")), "") << "no bookmarks: an empty file";

    // A file that cannot be written is left as it was, and nothing is thrown.
    const std::wstring blocked = System::toWide(folder.file("missing-folder/explorer.ini"));
    ExplorerBookmarks::list().push_back({ L"A", L"/a" });
    EXPECT_NO_THROW(ExplorerBookmarks::save(blocked));
}

TEST_F(ExplorerBookmarksTest, WhatIsReadWritesBackAsTheSameList)
{
    // Values that could be mistaken for syntax: a second equals sign, a name shaped like a section
    // header, outer blanks, an extra carriage return, a leading semicolon or hash. Only agreement
    // between the first and second reading is checked, so the test does not fix how blanks are
    // treated.
    const char* const texts[] = {
        "[bookmark.0]\r\nname=a=b\r\npath=/x=y\r\n",
        "[bookmark.0]\r\nname=[bookmark.1]\r\npath=/p\r\n",
        "[bookmark.0]\r\nname=  padded  \r\npath= /p \r\n",
        "[bookmark.0]\r\nname=x\r\r\npath=/p\r\n",
        "[bookmark.0]\nname=;not a comment\npath=#p\n",
    };
    for (const char* text : texts) {
        ExplorerBookmarks::loadText(text);
        // Has to be a copy, because the next loadText replaces the shared list it is compared
        // with.
        const auto first = ExplorerBookmarks::list();
        ExplorerBookmarks::loadText(ExplorerBookmarks::text());
        // Ends the test on a size mismatch, before the loop could index past a shorter list.
        ASSERT_EQ(ExplorerBookmarks::list().size(), first.size()) << text;
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(ExplorerBookmarks::list()[i].name, first[i].name) << text;
            EXPECT_EQ(ExplorerBookmarks::list()[i].path, first[i].path) << text;
        }
    }
}

TEST_F(ExplorerBookmarksTest, AddingReplacesByNameRemovingGoesByPathAndListenersHear)
{
    Event::EventService events;
    int told = 0;
    events.bookmarksChanged.add(this, [&told] { ++told; });
    ExplorerBookmarks::add(L"Takes", L"/m/takes", &events);
    ExplorerBookmarks::add(L"Same folder", L"/m/takes", &events);
    ExplorerBookmarks::add(L"Music", L"/m/music", &events);
    EXPECT_EQ(told, 3);
    EXPECT_EQ(ExplorerBookmarks::findName(L"/m/takes"), L"Takes") << "the first bookmark of a folder names it";
    EXPECT_EQ(ExplorerBookmarks::findName(L"/m/Takes"), std::nullopt) << "paths compare exactly";
    EXPECT_EQ(ExplorerBookmarks::findName(L"/m/takes/"), std::nullopt);

    ExplorerBookmarks::add(L"Takes", L"/m/new", &events);
    EXPECT_EQ(names(), (std::vector<std::wstring> { L"Same folder", L"Music", L"Takes" }))
        << "the old one of that name goes, the new one comes last";
    ExplorerBookmarks::add(L"takes", L"/m/lower", &events);
    EXPECT_EQ(ExplorerBookmarks::list().size(), 4u) << "names compare case-sensitively";

    // Gives /m/music a second bookmark, so that the removal has two entries to find by path.
    ExplorerBookmarks::add(L"Again", L"/m/music", &events);
    ExplorerBookmarks::remove(L"/m/music", &events);
    EXPECT_EQ(names(), (std::vector<std::wstring> { L"Same folder", L"Takes", L"takes" }))
        << "every bookmark of the folder goes, under whatever name";
    // Listeners hear once per call, not once per entry: the first three adds, the replaced Takes,
    // takes and Again make six, and the one removal that drops both Music and Again makes seven.
    EXPECT_EQ(told, 7);
}

TEST_F(ExplorerBookmarksTest, TheListSortsInNaturalOrder)
{
    struct Case {
        std::vector<std::wstring> given;
        std::vector<std::wstring> sorted;
    };
    // The second row tells natural order from plain character order. By character codes Clip 20
    // would come first, since capitals precede small letters, and clip 100 would precede clip 9;
    // here case is ignored and 9, 20 and 100 compare as numbers.
    const Case cases[] = {
        { { L"Take 2", L"take 10", L"Take 1" }, { L"Take 1", L"Take 2", L"take 10" } },
        { { L"clip 100", L"clip 9", L"Clip 20" }, { L"clip 9", L"Clip 20", L"clip 100" } },
        { { L"Ｂ素材", L"a素材", L"ｃ素材" }, { L"a素材", L"Ｂ素材", L"ｃ素材" } },
    };
    for (const Case& c : cases) {
        ExplorerBookmarks::list().clear();
        for (const auto& name : c.given)
            ExplorerBookmarks::list().push_back({ name, L"/" + name });
        ExplorerBookmarks::sort();
        EXPECT_EQ(names(), c.sorted);
        EXPECT_EQ(ExplorerBookmarks::list().front().path, L"/" + c.sorted.front()) << "paths move with their names";
    }
}

TEST(ExplorerBookmarkNames, TheLastComponentWithoutItsExtension)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
    };
    // Only the last extension goes, so day.2.final gives day.2. A path ending in a slash has an
    // empty last component and gives an empty name, not that of the folder before the slash.
    const Case cases[] = {
        { L"/home/user/Takes", L"Takes" },
        { L"/home/user/day.2.final", L"day.2" },
        { L"/home/user/素材", L"素材" },
        { L"/home/user/", L"" },
        { L"/", L"" },
        { L"relative", L"relative" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExplorerBookmarks::defaultName(c.path), c.name) << testing::PrintToString(std::wstring(c.path));
}

} // namespace
