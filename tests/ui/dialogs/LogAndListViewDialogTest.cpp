// The log setting dialog on the real logger (levels apply to the next line) and the
// read-only list-view dialog.
#include <gtest/gtest.h>

#include <QTableView>

#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/Logger.h"
#include "support/DialogRunner.h"
#include "ui/dialogs/ListViewDialog.h"
#include "ui/dialogs/LogSettingDialog.h"

namespace {

using namespace TestSupport;

// The list is counted under the logger's mutex, which is held until the result has been taken.
size_t viewLines(System::Logger& logger)
{
    std::lock_guard lock(logger.getMutex());
    return logger.getViewList().size();
}

TEST(LogSettingDialog, LevelsApplyToTheNextLineAndLimitsAreChecked)
{
    System::IniFile store;
    System::Logger logger(store);
    Dialog::LogSettingDialog dialog(logger);
    QStringList shown;
    whenOpen([&](QWidget& open) {
        // The levels are read before the first choose() call, so they are the ones a logger on an
        // empty store starts with.
        for (auto* combo : open.findChildren<QComboBox*>())
            shown << combo->currentText();
        choose(dialog.items[0]->control, 0); // NONE
        // These are the values just outside the accepted range of 1 to 10000; the upper limit
        // itself is typed next and must pass.
        for (const char* bad : { "0", "10001" }) {
            typeInto(dialog.items[3]->control, QString::fromLatin1(bad));
            expectRefusedOnOk(open);
        }
        typeInto(dialog.items[3]->control, QStringLiteral("10000"));
        typeInto(dialog.items[4]->control, QStringLiteral("100"));
        pressOk(open);
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(shown, (QStringList { "INFO", "ERROR", "NONE" }));
    EXPECT_EQ(int(logger.viewLogLevel), 0);
    EXPECT_EQ(int(logger.maxViewLine), 10000);
    EXPECT_EQ(int(logger.maxFileNum), 100);
    // The count is taken after OK and compared relatively, so lines already in the list do not
    // matter.
    size_t before = viewLines(logger);
    logger.write(System::Log::ERROR, "test", "not shown");
    EXPECT_EQ(viewLines(logger), before) << "NONE keeps new lines out of the log pane";

    whenOpen([&](QWidget& open) {
        choose(dialog.items[0]->control, 1); // VERBOSE
        pressOk(open);
    });
    ASSERT_TRUE(dialog.build());
    logger.write(System::Log::VERBOSE, "test", "shown");
    // Exactly one more line: the one refused under NONE is not brought back when the level is
    // lowered.
    EXPECT_EQ(viewLines(logger), before + 1);

    whenOpen([&](QWidget& open) {
        choose(dialog.items[1]->control, 0);
        cancel(open);
    });
    EXPECT_FALSE(dialog.build());
    // The file level keeps 4, the entry shown as ERROR at the start, although entry 0 was chosen
    // before Cancel.
    EXPECT_EQ(int(logger.fileLogLevel), 4);
}

// Runs once with two rows and once with none. The column widths add up to 550 + 150 = 700, the
// least width the dialog may open with, and size sets the height of the list.
TEST(ListViewDialog, OpensAsWideAndHighAsItsColumnsAndKeepsAnEmptyTable)
{
    for (bool empty : { false, true }) {
        Dialog::ListViewDialog dialog(L"プラグイン情報");
        dialog.columns = { { L"名前", 550 }, { L"情報", 150 } };
        if (!empty)
            dialog.rows = { { L"a.vti2", L"reader" }, { L"b.vto2", L"writer" } };
        dialog.size = 700;
        // Starting rows at -1 lets the empty case fail if the callback never ran, as 0 is the
        // expected count there.
        int width = 0, listHeight = 0, rows = -1;
        QString header;
        whenOpen([&](QWidget& open) {
            // Sizes and model are read while the dialog is open, before OK closes it.
            width = open.width();
            auto* view = open.findChild<QTableView*>();
            listHeight = view->height();
            rows = view->model()->rowCount();
            header = view->model()->headerData(1, Qt::Horizontal).toString();
            pressOk(open);
        });
        EXPECT_TRUE(dialog.build());
        // Only a lower bound, as the dialog may be wider than its columns; the list height below
        // is exact.
        EXPECT_GE(width, 700);
        EXPECT_EQ(listHeight, 700);
        EXPECT_EQ(rows, empty ? 0 : 2);
        EXPECT_EQ(header, QStringLiteral("情報"));
    }
}

} // namespace
