// The navigation bar's rules on a scene of the real edit service: the selection buttons,
// which frame and section buttons are enabled, the seek bar's values and the menu.
#include <gtest/gtest.h>

#include <memory>

#include "builtin/EditCommandSupport.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "ui/preview/PlayerNavigateControl.h"

namespace {

using Component::PlayerNavigateControl;

// Scene 0 runs at 30 frames per second and holds one object on frames 100 to 299, which also sets
// the scene's last frame. The edit service and the bars share one event service, so a change in
// one reaches the other.
class PlayerNavigateControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit = std::make_unique<Edit::EditService>(&*events, nullptr, nullptr);
        Edit::UpdateSection section(*edit);
        auto root = edit->project.getOrCreateScene(0);
        root->videoRate = 30;
        root->videoScale = 1;
        // scene() dereferences the current scene, so it has to be chosen before a test begins.
        edit->setCurrentScene(0);
        object = root->addObject(0, 100, 299); // the last frame is 299
        root->updateLayer();
    }
    Edit::Scene& scene() { return *edit->currentScene(); }

    // Declared before the edit service, which is given its address, so that it is destroyed after
    // it.
    System::Singleton<Event::EventService>::Hold events;
    std::unique_ptr<Edit::EditService> edit;
    std::shared_ptr<Edit::Object> object;
};

TEST_F(PlayerNavigateControlTest, SelectionButtons)
{
    // A new bound that passes the other one sends that other one to the scene's limit: a start at
    // 90 past the end of 80 makes 90 to 299, and an end at 5 before the start of 10 makes 0 to 5.
    // With nothing selected (-1) the open side gets the same limits.
    struct Row {
        int cursor;
        int start, end;
        PlayerNavigateControl::Button button;
        int newStart, newEnd;
    };
    const Row rows[] = {
        { 50, 10, 80, PlayerNavigateControl::selectionStart, 50, 80 },
        { 50, 10, 80, PlayerNavigateControl::selectionEnd, 10, 50 },
        { 90, 10, 80, PlayerNavigateControl::selectionStart, 90, 299 },
        { 5, 10, 80, PlayerNavigateControl::selectionEnd, 0, 5 },
        { 30, -1, -1, PlayerNavigateControl::selectionStart, 30, 299 },
        { 30, -1, -1, PlayerNavigateControl::selectionEnd, 0, 30 },
    };
    PlayerNavigateControl bar(*edit, *events, nullptr);
    int notified = 0;
    events->selectedRange.add(this, [&](int, int) { ++notified; });
    for (const Row& row : rows) {
        // Written straight into the scene, so only the clicks below count as notifications.
        scene().cursorFrame = row.cursor;
        scene().rangeStart = row.start;
        scene().rangeEnd = row.end;
        bar.click(row.button);
        EXPECT_EQ(scene().rangeStart, row.newStart) << row.cursor;
        EXPECT_EQ(scene().rangeEnd, row.newEnd) << row.cursor;
        EXPECT_EQ(bar.seekBar().secondStart, row.newStart);
        EXPECT_EQ(bar.seekBar().secondEnd, row.newEnd);
    }
    EXPECT_EQ(notified, 6);
    // The cursor is still at 30 and the range 0 to 30, so nothing changes and no event goes out.
    bar.click(PlayerNavigateControl::selectionEnd); // the same selection again
    EXPECT_EQ(notified, 6);
    // The listener refers to the local counter, so it has to be removed before the counter goes
    // out of scope.
    events->selectedRange.remove(this);
}

TEST_F(PlayerNavigateControlTest, FrameAndSectionButtonsFollowTheCursorAndTheFocusObject)
{
    PlayerNavigateControl bar(*edit, *events, nullptr);
    struct Row {
        int cursor;
        bool focus;
        bool previousFrame, nextFrame, previousSection, nextSection;
    };
    // The section buttons work on the focused object: at 100 there is nothing earlier in it, at
    // 299 nothing later, and without a focus both are off. The frame buttons look at the scene's
    // own ends, 0 and 299.
    const Row rows[] = {
        { 0, false, false, true, false, false },
        { 299, false, true, false, false, false },
        { 100, true, true, true, false, true },
        { 299, true, true, false, true, false },
        { 150, true, true, true, true, true },
    };
    for (const Row& row : rows) {
        scene().focusObject = row.focus ? object : nullptr;
        edit->setCurrentFrame(row.cursor);
        EXPECT_EQ(bar.enabled(PlayerNavigateControl::previousFrame), row.previousFrame) << row.cursor;
        EXPECT_EQ(bar.enabled(PlayerNavigateControl::nextFrame), row.nextFrame) << row.cursor;
        EXPECT_EQ(bar.enabled(PlayerNavigateControl::previousSection), row.previousSection) << row.cursor;
        EXPECT_EQ(bar.enabled(PlayerNavigateControl::nextSection), row.nextSection) << row.cursor;
        EXPECT_TRUE(bar.enabled(PlayerNavigateControl::playPause));
        EXPECT_EQ(bar.seekBar().position, row.cursor);
    }
    // Next frame at the last frame stays there (the edit service clamps).
    edit->setCurrentFrame(299);
    bar.click(PlayerNavigateControl::nextFrame);
    EXPECT_EQ(scene().cursorFrame, 299);
    // The counter is in seconds: 299 frames at a rate of 30 and a scale of 1.
    EXPECT_DOUBLE_EQ(bar.counterValue(), 299.0 / 30);
}

TEST_F(PlayerNavigateControlTest, SeekBarMirrorsTheVisibleRangeAndRepaintsOnlyOnChange)
{
    PlayerNavigateControl bar(*edit, *events, nullptr);
    int repaints = 0;
    // Set after the bar is built, so the count starts with the first notification.
    bar.repaint = [&] { ++repaints; };
    // The event carries a start and a length, so the end shown is 20 + 100 = 120; further down,
    // 250 + 100 = 350 is cut to 299.
    events->visibleRange.notify(20, 100);
    EXPECT_EQ(bar.seekBar().firstStart, 20);
    EXPECT_EQ(bar.seekBar().firstEnd, 120);
    EXPECT_EQ(repaints, 1);
    events->visibleRange.notify(20, 100);
    EXPECT_EQ(repaints, 1);
    events->visibleRange.notify(250, 100);
    EXPECT_EQ(bar.seekBar().firstEnd, 299) << "clamped to the scene";
    EXPECT_EQ(bar.seekBar().maximum, 299);
}

TEST_F(PlayerNavigateControlTest, MenuGreysWhatCannotRun)
{
    PlayerNavigateControl bar(*edit, *events, nullptr);
    // A start of -1 alone means no selection, whatever the end holds.
    scene().rangeStart = -1;
    scene().rangeEnd = 40;
    auto menu = bar.contextMenu();
    ASSERT_EQ(menu.size(), 8u);
    EXPECT_FALSE(menu[0].grayed) << "play";
    EXPECT_TRUE(menu[1].grayed) << "pause while stopped";
    EXPECT_TRUE(menu[2].grayed) << "stop while stopped";
    EXPECT_TRUE(menu[3].label.empty());
    EXPECT_EQ(menu[7].label, L"フレーム範囲選択を解除");
    EXPECT_TRUE(menu[7].grayed);
    scene().rangeStart = 10;
    // The greyed states are fixed when the menu is built, so it has to be fetched again after a
    // change.
    menu = bar.contextMenu();
    EXPECT_FALSE(menu[7].grayed);
    menu[7].action();
    EXPECT_EQ(scene().rangeStart, -1);
    EXPECT_EQ(scene().rangeEnd, -1);
    EXPECT_EQ(bar.tooltip(PlayerNavigateControl::playPause), L"プレビュー再生");
    EXPECT_TRUE(menu[6].grayed) << "no time dialog to ask with";
}

TEST_F(PlayerNavigateControlTest, MenuMovesTheCursorToTheTimeAsked)
{
    EditCommandTest::Dialogs dialogs;
    PlayerNavigateControl bar(*edit, *events, nullptr, {}, &dialogs);
    edit->setCurrentFrame(30);
    auto menu = bar.contextMenu();
    ASSERT_EQ(menu.size(), 8u);
    EXPECT_EQ(menu[6].label, L"指定時間に移動");
    EXPECT_FALSE(menu[6].grayed);
    // The answer is set after the menu was built: the dialog is asked when the action runs.
    dialogs.frames = 120;
    menu[6].action();
    EXPECT_EQ(scene().cursorFrame, 120);
    EXPECT_EQ(bar.seekBar().position, 120) << "the seek bar follows";
    EXPECT_EQ(dialogs.titles, std::vector<std::wstring> { L"指定時間に移動" });
    EXPECT_EQ(dialogs.initialFrames, std::vector<int32_t> { 30 }) << "asked from the cursor";
    // A frame past the scene stops at its last frame; a cancelled dialog moves nothing.
    dialogs.frames = 5000;
    bar.contextMenu()[6].action();
    EXPECT_EQ(scene().cursorFrame, 299);
    dialogs.frames.reset();
    bar.contextMenu()[6].action();
    EXPECT_EQ(scene().cursorFrame, 299);
}

} // namespace
