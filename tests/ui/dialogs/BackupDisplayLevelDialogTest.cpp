// The backup-history, display and level-meter dialogs on a real edit service: OK stores
// the values and applies them at once (histories trimmed, surplus backup files deleted, the
// backup timer restarted or stopped), limits refuse OK, Cancel leaves everything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "edit/BackupHistoryProbe.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "support/DialogRunner.h"
#include "support/TempFolder.h"
#include "ui/dialogs/BackupDialog.h"
#include "ui/dialogs/DislpaySettingDialog.h"
#include "ui/dialogs/LevelMeterDialog.h"

namespace {

using namespace TestSupport;

// The members depend on each other from top to bottom: the service gets paths inside the folder
// and the address of undo, and the dialog gets the service. Destruction runs in reverse, so the
// folder is deleted after the objects that were given paths in it. The dialog's items are, in
// order, edit resume, automatic backup, backup interval, backup file limit and project history
// limit.
class BackupDialogTest : public ::testing::Test {
public:
    TempFolder folder { "dialogs-backup" };
    Undo::UndoService undo { nullptr };
    Edit::EditService service { nullptr, &undo, nullptr,
        Edit::EditService::Folders { System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) } };
    Dialog::BackupDialog dialog { L"バックアップ履歴の設定", service };

    // Ten recent projects and five backup files, newest first.
    void fillHistories()
    {
        for (int i = 0; i < 10; ++i)
            service.projectHistory.entries.push_back(L"/films/project" + std::to_wstring(i) + L".vtp2");
        std::filesystem::create_directories(folder.file("backup"));
        for (int i = 0; i < 5; ++i) {
            const std::string path = folder.file(backupName(i));
            // The unnamed stream closes at the end of the statement, so the file is complete on
            // disk before its path enters the history.
            std::ofstream(path) << "backup";
            service.backupHistory.entries.push_back(System::toWide(path));
        }
    }
    // The i-th newest backup's file, named as the automatic backup names them.
    static std::string backupName(int i)
    {
        // The minute falls as i rises: 0 gives 10-09 and 4 gives 10-05, so a higher index is an
        // older backup. The single digit holds for i from 0 to 9.
        return "backup/AutoBackup_2026-12-15_10-0" + std::to_string(9 - i) + "-00-000.vtp2";
    }
    bool backupExists(int i) const { return std::filesystem::exists(folder.file(backupName(i))); }
};

TEST_F(BackupDialogTest, OkStoresTheValuesTrimsBothListsAndRestartsTheTimer)
{
    fillHistories();
    // Automatic backup is on by default, so it is switched off here to make choosing it in the
    // dialog a real change. The dialog object already exists at this point, and the "無効" expected
    // below shows that it reads the setting when it opens, not when it is constructed.
    service.autoBackup = 0;
    QStringList shown;
    // The steps are registered before show() and run while the dialog is open, so shown may be
    // compared only after show() has returned.
    whenOpen([&](QWidget& open) {
        for (size_t i = 0; i < 2; ++i)
            shown << qobject_cast<QComboBox*>(dialog.items[i]->control)->currentText();
        for (size_t i = 2; i < 5; ++i)
            shown << qobject_cast<QLineEdit*>(dialog.items[i]->control)->text();
        // These values lie just outside the limits: the interval refuses 0 and 1001, the two file
        // limits refuse 0 and 101.
        const struct {
            size_t item;
            const char* text;
        } refused[] = { { 2, "0" }, { 2, "1001" }, { 3, "0" }, { 3, "101" }, { 4, "0" }, { 4, "101" } };
        for (const auto& c : refused) {
            SCOPED_TRACE(c.text);
            typeInto(dialog.items[c.item]->control, c.text);
            expectRefusedOnOk(open);
            // A valid value goes back in before the next case, so that a refusal can come only
            // from the field under test.
            typeInto(dialog.items[c.item]->control, "1");
        }
        choose(dialog.items[0]->control, 1);
        choose(dialog.items[1]->control, 1);
        // The three numbers differ from one another and from the defaults 5, 20 and 10, so a value
        // stored in the wrong setting would show.
        typeInto(dialog.items[2]->control, "1");
        typeInto(dialog.items[3]->control, "2");
        typeInto(dialog.items[4]->control, "3");
        pressOk(open);
    });
    ASSERT_TRUE(dialog.show());
    EXPECT_EQ(shown, (QStringList { "無効", "無効", "5", "20", "10" }));
    EXPECT_EQ(int(service.editResume), 1);
    EXPECT_EQ(int(service.autoBackup), 1);
    EXPECT_EQ(int(service.autoBackupInterval), 1);
    EXPECT_EQ(int(service.autoBackupFileMax), 2);
    EXPECT_EQ(int(service.historyFileMax), 3);
    // The newest entries stay; the backup files dropped are gone from the disk.
    ASSERT_EQ(service.projectHistory.entries.size(), 3u);
    // Ten projects are cut to three from the old end, so project0 to project2 remain.
    EXPECT_EQ(service.projectHistory.entries.front(), L"/films/project0.vtp2");
    EXPECT_EQ(service.backupHistory.entries.size(), 2u);
    // With a limit of two, the files of 10-09 and 10-08 stay, while those of 10-07, 10-06 and
    // 10-05 are deleted along with their entries.
    EXPECT_TRUE(backupExists(0) && backupExists(1));
    EXPECT_FALSE(backupExists(2) || backupExists(3) || backupExists(4));
    EXPECT_TRUE(Edit::BackupHistoryProbe::isTimerActive(service.backupHistory));

    // Switched off, the timer stops at OK.
    whenOpen([&](QWidget& open) {
        // The same dialog object opens a second time, now with the stored values, so the backup
        // choice is the one change made before OK.
        choose(dialog.items[1]->control, 0);
        pressOk(open);
    });
    ASSERT_TRUE(dialog.show());
    EXPECT_FALSE(Edit::BackupHistoryProbe::isTimerActive(service.backupHistory));
}

TEST_F(BackupDialogTest, CancelChangesNoSettingHistoryOrFile)
{
    fillHistories();
    whenOpen([&](QWidget& open) {
        // Applied, these values would cut both histories to one entry and switch automatic backup
        // off, so a leak through Cancel would fail several checks below.
        typeInto(dialog.items[3]->control, "1");
        typeInto(dialog.items[4]->control, "1");
        choose(dialog.items[1]->control, 0);
        cancel(open);
    });
    EXPECT_FALSE(dialog.show());
    // 10, 20 and 1 are the service's defaults, which this test never sets itself.
    EXPECT_EQ(int(service.historyFileMax), 10);
    EXPECT_EQ(int(service.autoBackupFileMax), 20);
    EXPECT_EQ(int(service.autoBackup), 1);
    EXPECT_EQ(service.projectHistory.entries.size(), 10u);
    EXPECT_EQ(service.backupHistory.entries.size(), 5u);
    // The oldest file is the first that trimming would delete, so it is the one to look for.
    EXPECT_TRUE(backupExists(4));
}

// The edit service is given the address of the event service, so events has to be declared before
// it and thereby outlives it. The display mode starts at 1, the second choice in the box.
class DisplayDialogTest : public ::testing::Test {
public:
    TempFolder folder { "dialogs-display" };
    System::Singleton<Event::EventService>::Hold events;
    Undo::UndoService undo { nullptr };
    Edit::EditService edit { &*events, &undo, nullptr,
        Edit::EditService::Folders { System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) } };
    System::Config::Group direct3D { "Direct3D" };
    System::Config::Int highDpiMode { direct3D, "HighDpiMode", 1 };
    Dialog::DislpaySettingDialog display { L"画面の設定", highDpiMode, edit };
};

TEST_F(DisplayDialogTest, OkStoresTheModeAndRedrawsThePanesAtTheSameFrame)
{
    // The frame is set before the handler is added, so notified counts only what happens from here
    // on.
    edit.setCurrentFrame(0);
    int notified = 0;
    // The handler is registered under this and captures a local by reference, so it has to be
    // removed by the same key before the test body ends.
    events->currentFrame.add(this, [&](int frame) {
        EXPECT_EQ(frame, 0);
        ++notified;
    });
    QStringList choices;
    QString note;
    whenOpen([&](QWidget& open) {
        auto* box = qobject_cast<QComboBox*>(display.items[0]->control);
        for (int i = 0; i < box->count(); ++i)
            choices << box->itemText(i);
        EXPECT_EQ(box->currentIndex(), 1);
        choose(display.items[0]->control, 0);
        pressOk(open);
    });
    ASSERT_TRUE(display.show());
    EXPECT_EQ(choices, (QStringList { "固定サイズ表示", "拡大サイズ表示" }));
    EXPECT_EQ(int(highDpiMode), 0);
    // OK announces the current frame once more although it has not moved; that notice is what
    // makes the panes redraw.
    EXPECT_EQ(notified, 1);

    whenOpen([&](QWidget& open) {
        // 1 differs from the 0 just stored, so a mode applied in spite of Cancel would show in the
        // setting, and a redraw in the count.
        choose(display.items[0]->control, 1);
        cancel(open);
    });
    EXPECT_FALSE(display.show());
    EXPECT_EQ(int(highDpiMode), 0);
    EXPECT_EQ(notified, 1);
    events->removeInstance(this);
}

// The first item is the red threshold and the second the yellow one; both ends of the range count
// as valid.
TEST(LevelMeterDialog, ThresholdsWithinMinusSixtyAndZeroAreStoredOnOk)
{
    System::Config::Group player { "Player" };
    System::Config::Int red { player, "LevelMeterThresholdRed", -3 };
    System::Config::Int yellow { player, "LevelMeterThresholdYellow", -20 };
    Dialog::LevelMeterDialog dialog(red, yellow);
    QStringList shown;
    whenOpen([&](QWidget& open) {
        for (auto& item : dialog.items)
            shown << qobject_cast<QLineEdit*>(item->control)->text();
        // One above the upper limit, one below the lower limit, and a text that is no number.
        for (const char* text : { "1", "-61", "x" }) {
            SCOPED_TRACE(text);
            typeInto(dialog.items[0]->control, text);
            expectRefusedOnOk(open);
        }
        // 0 and -60 are the limits themselves. Taking one for each threshold checks both ends in a
        // single OK.
        typeInto(dialog.items[0]->control, "0");
        typeInto(dialog.items[1]->control, "-60");
        pressOk(open);
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(shown, (QStringList { "-3", "-20" }));
    EXPECT_EQ(int(red), 0);
    EXPECT_EQ(int(yellow), -60);

    whenOpen([&](QWidget& open) {
        // -10 would be a valid threshold, so it is Cancel and not a limit that keeps the stored 0.
        typeInto(dialog.items[0]->control, "-10");
        cancel(open);
    });
    EXPECT_FALSE(dialog.build());
    EXPECT_EQ(int(red), 0);
}

} // namespace
