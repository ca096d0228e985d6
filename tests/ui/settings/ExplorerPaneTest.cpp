// The media explorer pane on the offscreen platform, docked in a real main window over a
// temporary folder tree: the address box, the back, forward and parent buttons pressed
// through the mouse service, typed paths that are missing or not folders refused with a
// message (and never run), the folder and view look kept for the next start, and the
// bookmarks naming the folder in every pane's address box and title.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/EventService.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/InputRecord.h"
#include "platform/gui/PopupList.h"
#include "support/ControlAt.h"
#include "support/SurfaceInput.h"
#include "support/TempFolder.h"
#include "ui/settings/ExplorerBookmarks.h"
#include "ui/settings/ExplorerComponent.h"
#include "ui/settings/ExplorerComponentProbe.h"
#include "window/ExplorerControlProbe.h"
#include "window/ListBox.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/EditControl.h"
#include "window/control/ExplorerControl.h"
#include "window/control/ExplorerView.h"
#include "window/control/IconButtonControl.h"

namespace {

using Component::ExplorerBookmarks;
using Component::ExplorerComponent;

// Each test gets its own temporary folder tree, settings store and main window, and make() docks
// numbered panes into that window. Tests then press and type through SurfaceInput at positions
// worked out from a pane's rectangle, and read the outcome from the pane, from the store or from
// the errors collected by the fixture. The bookmark list and its file live outside the fixture
// object, so the constructor and destructor reset them by hand.
class ExplorerPane : public testing::Test, public TestSupport::SurfaceInput {
public:
    ExplorerPane()
    {
        // create_directories makes the parents too, so this one call also gives the media and
        // media/takes folders that the tests name.
        std::filesystem::create_directories(tree.file("media/takes/day 1"));
        std::filesystem::create_directories(tree.file("media/music"));
        tree.write("media/still.png", "x");
        // Would leave a mark if anything ever ran it.
        tree.write("media/run.sh", "#!/bin/sh\ntouch '" + tree.file("ran") + "'\n");
        // Without the execute permission the script could not be started at all, and the absence
        // of its mark would prove nothing.
        std::filesystem::permissions(tree.file("media/run.sh"), std::filesystem::perms::owner_all);
        // The event service has to be held before the window service is built and for as long as
        // the window lives; the destructor lets them go in the opposite order.
        events.emplace();
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        store.getValue("Window", "w").text = "1200";
        store.getValue("Window", "h").text = "800";
        Window::WindowMouseService::instance().reset();
        window = std::make_unique<Window::WindowService>(store, style);
        // The list is static and outlives a test. A bookmark left over from another one would
        // replace the folder path in the address boxes, and a left-over file would be loaded by
        // the first pane made here.
        ExplorerBookmarks::list().clear();
        std::filesystem::remove(System::FilePath(System::FileName::expanded(ExplorerBookmarks::fileName)).os());
    }
    ~ExplorerPane() override
    {
        // The panes were given references to the window, the store and the style, so they go
        // before the window, and the window before the event service. The bookmarks are written
        // out when the first pane goes, so the list is emptied last.
        panes.clear();
        window.reset();
        events.reset();
        ExplorerBookmarks::list().clear();
    }

    // The index counts from zero, while the pane's title and settings section count from one. With
    // show set to false the pane stays as its constructor left it, without a folder view.
    ExplorerComponent& make(int index, bool show = true)
    {
        panes.push_back(std::make_unique<ExplorerComponent>(*window, store, style, index));
        ExplorerComponent& pane = *panes.back();
        // Messages land in the shared errors vector instead of a dialog, which would wait for an
        // answer nobody gives.
        pane.showError = [this](const std::wstring& text) { errors.push_back(text); };
        if (show)
            window->showWindowClient(pane);
        // The pane's rectangle comes from the layout, and the helpers below compute their click
        // positions from it, so it must be settled before a test presses anything.
        window->updateLayout();
        return pane;
    }
    std::wstring path(const std::string& name) const
    {
        // Paths are compared as text in the tests, so redundant separators and dot parts are
        // folded out before the comparison.
        return System::toWide(std::filesystem::path(tree.file(name)).lexically_normal().string());
    }

    Platform::Gui::Surface* inputSurface() override { return &window->mainWindow(); }

    // The header strip's controls where a user presses them (the shipped style's strip):
    // back, forward and parent in the first three columns, the bookmark button in the
    // last one and the address box between.
    static constexpr int strip = 24;
    // Zero and above count squares from the left edge, negative values from the right edge, so -1
    // is the last square.
    enum Column { back = 0, forward = 1, parent = 2, bookmark = -1 };
    Control::IconButtonControl& button(const ExplorerComponent& pane, Column column)
    {
        const Window::MouseRect& r = pane.rectangle;
        // For a pane at x 100 that is 300 wide, parent gives 100 + 2 * 24 = 148 and bookmark gives
        // 100 + 300 - 24 = 376. The lookup then aims 12 pixels further in, at the middle of the
        // square.
        const int left = column >= 0 ? r.x + column * strip : r.x + r.w + column * strip;
        return TestSupport::controlAt<Control::IconButtonControl>(inputSurface(), left + strip / 2, r.y + strip / 2);
    }
    Control::EditControl& addressBox(const ExplorerComponent& pane)
    {
        // Aims at the middle of the fourth square, 84 pixels from the pane's left edge, which is
        // just inside the box whatever the pane's width beyond the buttons.
        return TestSupport::controlAt<Control::EditControl>(
            inputSurface(), pane.rectangle.x + 3 * strip + strip / 2, pane.rectangle.y + strip / 2);
    }
    static Control::ExplorerControl& browser(ExplorerComponent& pane)
    {
        return Component::ExplorerComponentProbe::browser(pane);
    }

    // Replaces the address box's text and presses Enter in it, as typed.
    void enter(ExplorerComponent& pane, const std::wstring& text)
    {
        Control::EditControl& box = addressBox(pane);
        // The click gives the box the keyboard focus; without it the Enter below would go to
        // whatever had the focus before.
        clickOn(box.fullRect);
        box.setText(text);
        // 13 is the carriage return code, the Enter key that makes the pane act on the text.
        key(13);
    }

    TestSupport::TempFolder tree;
    std::optional<System::Singleton<Event::EventService>::Hold> events;
    // Outlives the panes, so panes made again after panes.clear() read what the earlier ones
    // stored, as after a restart.
    System::IniFile store;
    System::IniFile style;
    std::unique_ptr<Window::WindowService> window;
    // Held by pointer so that the references handed out by make() stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<ExplorerComponent>> panes;
    // Shared by the panes of a test and not emptied by the fixture; a test that counts messages
    // per case clears it itself.
    std::vector<std::wstring> errors;
};

TEST_F(ExplorerPane, TheHeaderStripSitsAboveTheFolderView)
{
    ExplorerComponent& pane = make(0);
    ASSERT_TRUE(browser(pane).isInitialized());
    const int h = strip; // ExplorerHeaderHeight of the shipped style
    const Window::MouseRect& r = pane.rectangle;
    EXPECT_EQ(button(pane, back).fullRect.x, r.x);
    EXPECT_EQ(button(pane, forward).fullRect.x, r.x + h);
    EXPECT_EQ(button(pane, parent).fullRect.x, r.x + 2 * h);
    EXPECT_EQ(addressBox(pane).fullRect.x, r.x + 3 * h);
    // Four squares are taken off the width: three buttons on the left and the bookmark button on
    // the right. A pane 300 wide leaves 300 - 96 = 204 for the box.
    EXPECT_EQ(addressBox(pane).fullRect.w, r.w - 4 * h);
    EXPECT_EQ(button(pane, bookmark).fullRect.x, r.x + r.w - h);
    EXPECT_EQ(button(pane, bookmark).fullRect.h, h);
    EXPECT_EQ(browser(pane).fullRect.y, r.y + h);
    EXPECT_EQ(browser(pane).fullRect.h, r.h - h);
    EXPECT_EQ(button(pane, back).toolTip, L"前に戻る");
    EXPECT_EQ(button(pane, forward).toolTip, L"次に移動");
    EXPECT_EQ(button(pane, parent).toolTip, L"親のフォルダに移動");
    EXPECT_EQ(button(pane, bookmark).toolTip, L"ブックマークを表示");
    EXPECT_EQ(pane.folderPath(), Control::ExplorerControl::desktopPath()) << "no folder yet: the Desktop";
    EXPECT_EQ(addressBox(pane).text, pane.folderPath());
}

// The strip's height is style.conf's; a style of an older release, without it, still gives
// the strip its own height.
TEST_F(ExplorerPane, TheHeaderStripTakesItsHeightFromTheStyleOrItsDefault)
{
    const struct Case {
        const char* value;
        int height;
    } cases[] = { { "30", 30 }, { "", ExplorerComponent::defaultHeaderHeight } };
    // A fresh index per case gives each height its own new pane, made after the style value has
    // been changed.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The empty text plays the part of a style that lacks the entry.
        style.getValue("Layout", "ExplorerHeaderHeight").text = c.value;
        ExplorerComponent& pane = make(index++);
        const Window::MouseRect& r = pane.rectangle;
        // The button() helper counts in 24-pixel squares and does not fit here, so the first
        // button is looked up two pixels inside the strip's corner. Its width is compared with the
        // height because the buttons are square.
        EXPECT_EQ(
            TestSupport::controlAt<Control::IconButtonControl>(inputSurface(), r.x + 2, r.y + 2).fullRect.w, c.height);
        EXPECT_EQ(browser(pane).fullRect.y, r.y + c.height);
    }
}

TEST_F(ExplorerPane, AddressBackForwardAndParent)
{
    ExplorerComponent& pane = make(0);
    // The folder shown before anything is typed is the oldest entry of the history, where going
    // back ends.
    const std::wstring desktop = pane.folderPath();
    enter(pane, path("media"));
    EXPECT_EQ(pane.folderPath(), path("media"));
    EXPECT_EQ(addressBox(pane).text, path("media"));
    enter(pane, L"takes/day 1"); // relative to the folder shown
    EXPECT_EQ(pane.folderPath(), path("media/takes/day 1"));
    EXPECT_EQ(pane.getTabTitle(), L"day 1");
    EXPECT_EQ(pane.getWindowTitle(), path("media/takes/day 1"));

    struct Step {
        Column button;
        const char* folder; // null: the Desktop
    };
    // The history starts as Desktop, media, day 1, standing on the last. Two steps back reach the
    // Desktop and a third stays there; two forward reach day 1 and a third stays. Going up then
    // appends takes and media, so the final step back lands on takes.
    const Step steps[] = {
        { back, "media" }, { back, nullptr }, { back, nullptr }, // nothing older
        { forward, "media" }, { forward, "media/takes/day 1" }, { forward, "media/takes/day 1" }, // nothing newer
        { parent, "media/takes" }, { parent, "media" }, { back, "media/takes" }, // going up is part of the history
    };
    for (const Step& step : steps) {
        clickOn(button(pane, step.button).fullRect);
        EXPECT_EQ(pane.folderPath(), step.folder ? path(step.folder) : desktop) << (step.folder ? step.folder : "");
        EXPECT_EQ(addressBox(pane).text, pane.folderPath());
    }
    // A new folder drops what lay ahead.
    enter(pane, path("media/music"));
    // At this point media lay ahead of takes. Opening music takes its place, so nothing is left to
    // go forward to and one step back gives takes.
    EXPECT_FALSE(browser(pane).canGoForward());
    clickOn(button(pane, back).fullRect);
    EXPECT_EQ(pane.folderPath(), path("media/takes"));
    // Pressing back or forward at either end of the history is silent, not an error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExplorerPane, WhatIsNoFolderIsRefusedWithAMessageAndNeverRun)
{
    ExplorerComponent& pane = make(0);
    enter(pane, path("media"));
    struct Case {
        std::wstring typed;
        std::wstring message;
    };
    // The message repeats the text as typed: run.sh is looked up in the media folder, yet it is
    // not shown with its full path. The shell substitution and the unknown variable are treated as
    // plain names, which do not exist.
    const Case cases[] = {
        { path("media/gone"), L"フォルダが見つかりません\n" + path("media/gone") },
        { L"run.sh", L"フォルダではありません\nrun.sh" },
        { path("media/run.sh"), L"フォルダではありません\n" + path("media/run.sh") },
        { L"still.png", L"フォルダではありません\nstill.png" },
        { L"$(touch ran)", L"フォルダが見つかりません\n$(touch ran)" },
        { L"%NoSuchVariable%/x", L"フォルダが見つかりません\n%NoSuchVariable%/x" },
    };
    for (const Case& c : cases) {
        // Emptied for each case so that the count of one below means one message per refused text.
        errors.clear();
        enter(pane, c.typed);
        ASSERT_EQ(errors.size(), 1u) << System::toNarrow(c.typed);
        EXPECT_EQ(errors.front(), c.message);
        EXPECT_EQ(pane.folderPath(), path("media")) << "the pane stays where it was";
        // The refused text does not stay in the box; it shows the current folder again.
        EXPECT_EQ(addressBox(pane).text, path("media"));
    }
    EXPECT_FALSE(std::filesystem::exists(tree.file("ran")));
    // A shell started in the media folder would have left this one on running the typed
    // substitution; the line above looks for the script's own mark.
    EXPECT_FALSE(std::filesystem::exists(tree.file("media/ran")));
    // Opening a file in the view does not run it either.
    QFileSystemModel& model = Control::ExplorerControlProbe::view(browser(pane))->model;
    // The signal is emitted by hand with the script's index, in place of a double click on its
    // row.
    emit Control::ExplorerControlProbe::view(browser(pane))
        ->details.activated(model.index(QString::fromStdWString(path("media/run.sh"))));
    EXPECT_EQ(pane.folderPath(), path("media"));
    EXPECT_FALSE(std::filesystem::exists(tree.file("media/ran")));
}

TEST_F(ExplorerPane, FolderAndViewLookComeBackAtTheNextStart)
{
    {
        ExplorerComponent& first = make(0);
        ExplorerComponent& second = make(1);
        enter(first, path("media/takes"));
        Control::ExplorerControlProbe::view(browser(first))->setViewMode(1, 96);
        enter(first, path("media")); // the look carries over to the next folder
        EXPECT_EQ(Control::ExplorerControlProbe::view(browser(first))->viewMode(), 1);
        enter(second, path("media/music"));
        Control::ExplorerControlProbe::view(browser(second))->setViewMode(3, 16);
        // Ends the first run. The two references above dangle from here on, which is why the block
        // closes right after.
        panes.clear();
    }
    const auto stored
        = [this](const char* section, const char* key) { return store.getSection(section).find(key).toString(L""); };
    // Index 0 writes section 1 and index 1 writes section 2, so the panes keep their folders and
    // looks apart.
    EXPECT_EQ(stored("Window.explorer:1", "FolderPath"), path("media"));
    EXPECT_EQ(stored("Window.explorer:1", "FolderViewMode"), L"1");
    EXPECT_EQ(stored("Window.explorer:1", "FolderIconSize"), L"96");
    EXPECT_EQ(stored("Window.explorer:2", "FolderPath"), path("media/music"));
    EXPECT_EQ(stored("Window.explorer:2", "FolderViewMode"), L"3");

    // The same indexes lead to the same sections, so folder and look are back without anything
    // being typed.
    ExplorerComponent& first = make(0);
    ExplorerComponent& second = make(1);
    EXPECT_EQ(first.folderPath(), path("media"));
    EXPECT_EQ(addressBox(first).text, path("media"));
    EXPECT_EQ(Control::ExplorerControlProbe::view(browser(first))->viewMode(), 1);
    EXPECT_EQ(Control::ExplorerControlProbe::view(browser(first))->iconSize(), 96);
    EXPECT_EQ(Control::ExplorerControlProbe::view(browser(second))->viewMode(), 3);
    EXPECT_EQ(second.folderPath(), path("media/music"));
}

TEST_F(ExplorerPane, PanesAreNumberedAndOnlyTheFirstStartsShown)
{
    // Neither pane is shown by the helper, so the hidden state seen below is the constructor's own
    // choice. The index in between is skipped, which shows that the number comes from the index
    // and not from a count of panes.
    ExplorerComponent& first = make(0, false);
    ExplorerComponent& third = make(2, false);
    EXPECT_FALSE(first.isHidden());
    EXPECT_TRUE(third.isHidden());
    EXPECT_EQ(std::wstring(third.title), L"メディアエクスプローラー:3");
    EXPECT_EQ(std::string(third.group.section()), "Window.explorer:3");
    EXPECT_EQ(third.getWindowTitle(), L"メディアエクスプローラー:3") << "never shown: no folder yet";
    EXPECT_EQ(third.getTabTitle(), L"メディアエクスプローラー:3");
    // Its buttons do nothing until the view exists.
    browser(third).goBack();
    // The folder exists; the call fails because the pane has no view to show it in.
    EXPECT_FALSE(third.openFolder(path("media")));
    EXPECT_TRUE(third.folderPath().empty());
    EXPECT_THROW(third.recreateInstance(), std::exception) << "the pane never floats";
}

TEST_F(ExplorerPane, BookmarksNameTheFolderInEveryPane)
{
    ExplorerComponent& first = make(0);
    ExplorerComponent& second = make(1);
    enter(first, path("media/takes"));
    enter(second, path("media/takes"));
    std::vector<std::wstring> offered;
    std::optional<std::wstring> answer = L"Takes";
    // Takes the place of the name dialog: it records the name proposed and returns the prepared
    // answer, where an empty optional means cancelled.
    first.askBookmarkName = [&](const std::wstring& name) {
        offered.push_back(name);
        return answer;
    };
    first.addBookmark(first.folderPath());
    // The name proposed is the last part of the folder's path.
    EXPECT_EQ(offered, std::vector<std::wstring> { L"takes" });
    // The second pane was not touched when the bookmark was added, so its new text shows that a
    // change of the list reaches the other panes too.
    for (ExplorerComponent* pane : { &first, &second }) {
        EXPECT_EQ(addressBox(*pane).text, L"Takes");
        EXPECT_EQ(pane->getWindowTitle(), L"Takes");
        EXPECT_EQ(pane->getTabTitle(), L"Takes");
    }
    // Enter on the name the box shows stays in the bookmarked folder.
    enter(first, L"Takes");
    // Read as a relative path, the name would mean a Takes folder inside media/takes, which the
    // tree lacks, and the pane would refuse it.
    EXPECT_EQ(first.folderPath(), path("media/takes"));

    answer.reset(); // cancelled
    first.addBookmark(path("media/music"));
    EXPECT_EQ(ExplorerBookmarks::list().size(), 1u);
    first.addBookmark(path("media/gone"));
    first.addBookmark(path("media/still.png"));
    // The two names are takes and music. The missing folder and the picture add none and bring one
    // message each instead.
    EXPECT_EQ(offered.size(), 2u) << "a folder that is not there is refused before asking";
    EXPECT_EQ(errors,
        (std::vector<std::wstring> {
            L"このフォルダはブックマークに追加できません", L"このフォルダはブックマークに追加できません" }));

    // Without the bookmark the box and window title fall back to the whole path and the tab to its
    // last part.
    first.removeBookmark(first.folderPath());
    for (ExplorerComponent* pane : { &first, &second }) {
        EXPECT_EQ(addressBox(*pane).text, path("media/takes"));
        EXPECT_EQ(pane->getWindowTitle(), path("media/takes"));
        EXPECT_EQ(pane->getTabTitle(), L"takes");
    }
}

TEST_F(ExplorerPane, TheBookmarkListIsSortedAndGoesToTheChosenFolder)
{
    ExplorerComponent& pane = make(0);
    enter(pane, path("media"));
    clickOn(button(pane, bookmark).fullRect);
    EXPECT_FALSE(Window::ListBox::isShown()) << "no bookmarks: only a hint";
    EXPECT_TRUE(Window::ToolTips::isShown());
    // The hint is shared by the program and would otherwise still be up when the list opens.
    Window::ToolTips::hide();

    // Added out of order on purpose, with names that differ in case and in the number of digits.
    ExplorerBookmarks::add(L"Take 2", path("media/takes"), nullptr);
    ExplorerBookmarks::add(L"take 10", path("media"), nullptr);
    ExplorerBookmarks::add(L"Take 1", path("media/takes/day 1"), nullptr);
    clickOn(button(pane, bookmark).fullRect);
    ASSERT_TRUE(Window::ListBox::isShown());
    ASSERT_EQ(Platform::Gui::PopupList::rowCount(), 3);
    // Comparing without case but character by character would put take 10 between Take 1 and Take
    // 2, so this order rules that out. The list itself is in order, hence popup rows and list
    // indexes agree.
    EXPECT_EQ(ExplorerBookmarks::list()[0].name, L"Take 1");
    EXPECT_EQ(ExplorerBookmarks::list()[1].name, L"Take 2");
    EXPECT_EQ(ExplorerBookmarks::list()[2].name, L"take 10");
    // The pane shows media, which is bookmarked as take 10, the third row.
    EXPECT_EQ(Platform::Gui::PopupList::currentRow(), 2) << "the folder shown is the current row";
    Platform::Gui::PopupList::setCurrentRow(0);
    Window::ListBox::select();
    Window::ListBox::hide();
    EXPECT_EQ(pane.folderPath(), path("media/takes/day 1"));
    EXPECT_EQ(addressBox(pane).text, L"Take 1");
}

TEST_F(ExplorerPane, TheFirstPaneLoadsAndSavesTheBookmarks)
{
    {
        make(0);
        make(1);
        // The new entry is in memory here; the file is looked at once the panes are gone.
        ExplorerBookmarks::add(L"Takes", path("media/takes"), nullptr);
        panes.clear();
    }
    const std::string file = System::FilePath(System::FileName::expanded(ExplorerBookmarks::fileName)).os();
    EXPECT_EQ(TestSupport::readFile(file),
        "[bookmark.0]\r\nname=Takes\r\npath=" + System::toNarrow(path("media/takes")) + "\r\n");
    // Stands for a new start of the program, where the list is empty until something loads the
    // file.
    ExplorerBookmarks::list().clear();
    // The second pane is made first, so entries appearing here could not have come from the first
    // one.
    make(1);
    EXPECT_TRUE(ExplorerBookmarks::list().empty()) << "only the first pane reads the file";
    make(0);
    ASSERT_EQ(ExplorerBookmarks::list().size(), 1u);
    EXPECT_EQ(ExplorerBookmarks::list().front().name, L"Takes");
}

} // namespace
