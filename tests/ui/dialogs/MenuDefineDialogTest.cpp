// The menu definition dialog on real menu defines kept in the main settings store:
// the popup commands' orders, label paths checked in the cell editor, OK writing every
// define, Cancel none, and the defines round-tripping through the settings file.
#include <gtest/gtest.h>

#include <QTableView>

#include <algorithm>
#include <memory>

#include "effect/preset/MovementParamsDefine.h"
#include "foundation/IniFile.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "support/DialogRunner.h"
#include "support/TempFolder.h"
#include "ui/dialogs/MenuDefineDialog.h"
#include "window/PopupMenu.h"

namespace {

using namespace TestSupport;
using Define = Effect::MovementParamsDefine;

class MenuDefineTest : public ::testing::Test {
public:
    // Defines named a..e with the given labels, all at order 0 as a first run leaves them.
    void make(const std::vector<std::wstring>& labels)
    {
        load(labels.size());
        for (size_t i = 0; i < labels.size(); ++i)
            defines[i]->label = labels[i];
    }
    // Defines named a.. as the settings store holds them.
    void load(size_t count)
    {
        defines.clear();
        for (size_t i = 0; i < count; ++i)
            defines.push_back(std::make_unique<Define>(std::wstring(1, wchar_t(L'a' + i)), "1", 0));
    }
    // The defines by ascending order, as the program's managers hand them to the dialog.
    Dialog::MenuDefineDialog::LoadItems loader()
    {
        return [this] {
            std::vector<Menu::MenuDefineBase*> list;
            for (auto& define : defines)
                list.push_back(define.get());
            std::stable_sort(list.begin(), list.end(),
                [](const Menu::MenuDefineBase* a, const Menu::MenuDefineBase* b) { return a->order < b->order; });
            return list;
        };
    }
    // Names in display order.
    static std::wstring shown(Dialog::MenuDefineDialog& dialog)
    {
        std::wstring names;
        for (int line = 0; auto* row = dialog.list->getItem(line); ++line)
            names += static_cast<Dialog::MenuDefineDialog::MenuDefineItem*>(row)->name;
        return names;
    }
    std::wstring byOrder()
    {
        std::vector<Menu::MenuDefineBase*> list = loader()();
        std::wstring names;
        for (auto* define : list)
            names += define->getName();
        return names;
    }

    System::Singleton<Setting::SettingService::MainStore>::Hold store;
    std::vector<std::unique_ptr<Define>> defines;
};

TEST_F(MenuDefineTest, PopupCommandsReorderAsTheirNamesSay)
{
    make({ L"X", L"Y", L"X", L"", L"Y" });
    Dialog::MenuDefineDialog dialog(L"時間制御メニューの設定", loader());
    std::vector<std::wstring> after;
    whenOpen([&](QWidget& open) {
        auto* list = dialog.list;
        auto run = [&](int command, int line) {
            list->contextItem = line < 0 ? nullptr : list->getItem(line);
            list->contextMenu->runCommand(Window::PopupMenu::firstCommandId + command);
            after.push_back(shown(dialog));
        };
        run(4, -1); // gather into label groups: X X Y Y (empty)
        run(2, 4); // same label as the last row (empty) to the top
        run(3, 1); // same label as "a" (X) to the bottom
        run(0, 3); // row 3 to the top
        run(1, 0); // and back to the bottom
        run(0, -1); // no row: nothing
        run(6, -1); // untick all
        pressOk(open);
    });
    ASSERT_TRUE(dialog.show());
    EXPECT_EQ(
        after, (std::vector<std::wstring> { L"acbed", L"dacbe", L"dbeac", L"adbec", L"dbeca", L"dbeca", L"dbeca" }));
    EXPECT_EQ(byOrder(), L"dbeca") << "OK numbers the rows 0, 1, 2 … in display order";
    for (auto& define : defines)
        EXPECT_EQ(int(define->hide), 1);
}

TEST_F(MenuDefineTest, OkWithoutChangesNumbersEqualOrdersAndCancelWritesNothing)
{
    make({ L"", L"", L"" });
    {
        Dialog::MenuDefineDialog dialog(L"menu", loader());
        whenOpen([&](QWidget& open) {
            dialog.list->moveItem(0, 2);
            cancel(open);
        });
        EXPECT_FALSE(dialog.show());
        for (auto& define : defines) {
            EXPECT_EQ(int(define->order), 0);
        }
    }
    Dialog::MenuDefineDialog dialog(L"menu", loader());
    whenOpen([&](QWidget& open) { pressOk(open); });
    ASSERT_TRUE(dialog.show());
    EXPECT_EQ(int(defines[0]->order), 0);
    EXPECT_EQ(int(defines[1]->order), 1);
    EXPECT_EQ(int(defines[2]->order), 2);
}

TEST_F(MenuDefineTest, LabelEditorRefusesBadPathsAndOffersEachLabelOnce)
{
    make({ L"A", L"A", L"B\\C", L"" });
    Dialog::MenuDefineDialog dialog(L"menu", loader());
    QStringList offered;
    whenOpen([&](QWidget& open) {
        auto* view = open.findChild<QTableView*>();
        QRect cell = view->visualRect(view->model()->index(3, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        auto* combo = qobject_cast<QComboBox*>(dialog.list->columns[1].editor->control);
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isVisible());
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        for (const char* bad : { "\\A", "A\\", "A\\\\B", "A.B" }) {
            typeInto(combo, QString::fromUtf8(bad));
            expectRefusedOnOk(open);
            EXPECT_TRUE(combo->isVisible()) << "the editor stays open";
        }
        typeInto(combo, QStringLiteral("A\\B"));
        pressOk(open);
    });
    ASSERT_TRUE(dialog.show());
    EXPECT_EQ(offered, (QStringList { "A", "B\\C" }));
    EXPECT_EQ(defines[3]->label.get(), L"A\\B");
}

TEST_F(MenuDefineTest, DefinesRoundTripThroughTheSettingsFile)
{
    TempFolder folder("dialogs-menu");
    make({ L"P", L"Q", L"" });
    Dialog::MenuDefineDialog dialog(L"menu", loader());
    whenOpen([&](QWidget& open) {
        dialog.list->moveItem(2, 0);
        dialog.list->toggleChecked(1);
        pressOk(open);
    });
    ASSERT_TRUE(dialog.show());
    defines.clear(); // each define writes its section into the main store as it goes
    std::wstring path = System::toWide(folder.file("main.ini"));
    store->saveFile(path);
    store->loadFile(path);
    load(3);
    EXPECT_EQ(byOrder(), L"cab");
    EXPECT_EQ(defines[0]->label.get(), L"P");
    EXPECT_EQ(int(defines[0]->hide), 1) << "row 1 after the move was a";
    EXPECT_EQ(int(defines[1]->hide), 0);
}

} // namespace
