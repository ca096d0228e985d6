// The language dialog on the real translation service and a language file in the
// language folder: the current choice shown, "Default" storing an empty language and
// the texts rebuilt at once, Cancel changing nothing; and the dialog run again and again
// from the menu bar that applying a language builds anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "foundation/TranslateService.h"
#include "platform/gui/Surface.h"
#include "support/DialogRunner.h"
#include "ui/dialogs/LanguageDialog.h"
#include "window/ShortcutTable.h"
#include "window/WindowClient.h"
#include "window/WindowService.h"

namespace {

using namespace TestSupport;

// The main window with its menu bar and the shortcut table the menus register in.
struct Shell {
    explicit Shell(const TempDataFolders& folders)
        : windows(windowStore, loadedStyle(style))
        , shortcuts(System::toWide(folders.root().file("keyboard.ini")), keyCodes.getSection("KeyCode"))
    {
    }
    static System::IniFile& loadedStyle(System::IniFile& style)
    {
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        return style;
    }
    System::IniFile windowStore;
    System::IniFile style;
    System::IniFile keyCodes;
    Window::WindowService windows;
    Window::ShortcutTable shortcuts;
};

class LanguageDialogTest : public ::testing::Test {
public:
    LanguageDialogTest()
    {
        std::filesystem::copy_file(std::string(VETREL2_FIXTURES) + "/language/English.vtl2",
            TestSupport::languageFolder() + "/English.vtl2", std::filesystem::copy_options::overwrite_existing);
        Setting::SettingService::getMainStore().getValue("Translate", "Language").text = "English";
    }

    TempDataFolders folders;
    System::Singleton<Setting::SettingService::MainStore>::Hold store;
};

TEST_F(LanguageDialogTest, DefaultStoresAnEmptyLanguageAndRebuildsTheTexts)
{
    System::Singleton<Translate::TranslateService>::Hold translate;
    int rebuilt = 0;
    translate->setReloadHandler([&] { ++rebuilt; });
    ASSERT_TRUE(Translate::TranslateService::isActive());
    Dialog::LanguageDialog dialog(L"言語の設定", *translate);
    QString shown, title;
    QStringList choices;
    whenOpen([&](QWidget& open) {
        auto* combo = open.findChild<QComboBox*>();
        shown = combo->currentText();
        for (int i = 0; i < combo->count(); ++i)
            choices << combo->itemText(i);
        choose(combo, 0);
        pressOk(open); // the OK button is there even with one item
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(shown, QStringLiteral("English"));
    EXPECT_EQ(choices, (QStringList { "Default", "English" }));
    EXPECT_EQ(translate->language(), L"");
    EXPECT_FALSE(Translate::TranslateService::isActive()) << "the built-in Japanese texts";
    EXPECT_EQ(rebuilt, 1) << "menus and panes are rebuilt at once";

    whenOpen([&](QWidget& open) {
        choose(open.findChild<QComboBox*>(), 1);
        cancel(open);
    });
    EXPECT_FALSE(dialog.build());
    EXPECT_EQ(translate->language(), L"");
    EXPECT_EQ(rebuilt, 1);

    whenOpen([&](QWidget& open) {
        choose(open.findChild<QComboBox*>(), 1);
        pressOk(open);
    });
    ASSERT_TRUE(dialog.build());
    EXPECT_EQ(translate->language(), L"English");
    EXPECT_TRUE(Translate::TranslateService::isActive());
}

// As the program wires it: the item of the settings menu runs the dialog, and applying
// the language rebuilds the menus and the bar while that item's menu is still on the
// stack. Each round opens the drop-down and confirms; a language file added between
// rounds shows up in the next one.
TEST_F(LanguageDialogTest, RunsAgainAndAgainFromTheMenuBarItRebuilds)
{
    System::Singleton<Translate::TranslateService>::Hold translate;
    Shell shell(folders);
    Window::WindowService& windows = shell.windows;
    Window::ShortcutTable& shortcuts = shell.shortcuts;
    translate->setReloadHandler([&] { windows.changeLanguage(shortcuts); });
    int runs = 0;
    windows.menus().addBuilder([&] {
        windows.menus().insertItem(Window::WindowMenuManager::settings, L"言語の設定", [&] {
            ++runs;
            Dialog::DialogHost host;
            host.service = &windows;
            Dialog::LanguageDialog(L"言語の設定", *translate).build(host);
        });
    });
    windows.changeLanguage(shortcuts); // builds the menus and shows the bar
    auto& window = *static_cast<QWidget*>(windows.mainWindow().nativeHandle());

    const std::string languages = TestSupport::languageFolder();
    QStringList shown;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        if (round == 2)
            std::filesystem::copy_file(
                std::string(VETREL2_FIXTURES) + "/language/English.vtl2", languages + "/Added.vtl2");
        // Back in the loop, where the replaced bar goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* bar = window.findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QMenu* menu = bar->actions()[Window::WindowMenuManager::settings]->menu();
        menu->popup(QPoint(0, 0));
        ASSERT_FALSE(menu->actions().isEmpty());
        QAction* item = menu->actions().front();
        const int chosen = round % 2 == 0 ? 0 : 1;
        whenOpen([&](QWidget& open) {
            auto* combo = open.findChild<QComboBox*>();
            combo->showPopup();
            shown.clear();
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            choose(combo, chosen == 0 ? 0 : combo->findText(QStringLiteral("English")));
            combo->hidePopup();
            pressOk(open);
        });
        const QPointer<QMenuBar> ranFrom(bar);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        // Qt goes on using the bar and its menu after the command returns: the bar the
        // command replaced may go only once control is back in the loop.
        EXPECT_FALSE(ranFrom.isNull()) << "the menu bar was deleted under its own item";
        EXPECT_TRUE(bar->isHidden()) << "the replaced bar waits hidden for the loop";
        QMenuBar* shownBar = nullptr;
        for (auto* each : window.findChildren<QMenuBar*>())
            if (!each->isHidden())
                shownBar = each;
        EXPECT_NE(shownBar, nullptr);
        EXPECT_NE(shownBar, bar) << "a new bar took its place";
        EXPECT_EQ(runs, round + 1);
        EXPECT_EQ(translate->language(), chosen == 0 ? L"" : L"English");
        EXPECT_EQ(shown.size(), round < 2 ? 2 : 3);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A pane as the program docks one: its title is the built-in text.
class TitledPane : public Window::WindowClient {
public:
    explicit TitledPane(Window::WindowService& service)
        : WindowClient(service, L"\u30ed\u30b0\u8868\u793a", "Window.log", Placement { 0, 0, 1, 1, 4, true }, 0)
    {
    }
    bool recreateInstance() override { return false; }
};

// A switch of the language re-titles the menu bar's menus and the panes at once; Default
// brings the built-in titles back.
TEST_F(LanguageDialogTest, ALanguageSwitchReTitlesTheMenuBarAndThePanes)
{
    TestSupport::writeLanguageFile("Titles.vtl2",
        "[Menu]\n\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab=File\n" // ファイル
        "\xe7\xb7\xa8\xe9\x9b\x86=Edit\n\xe8\xa1\xa8\xe7\xa4\xba=View\n" // 編集 表示
        "\xe8\xa8\xad\xe5\xae\x9a=Settings\n\xe3\x81\x9d\xe3\x81\xae\xe4\xbb\x96=Other\n" // 設定 その他
        "\xe3\x83\xad\xe3\x82\xb0\xe8\xa1\xa8\xe7\xa4\xba=Log view\n"); // ログ表示
    Setting::SettingService::getMainStore().getValue("Translate", "Language").text = "";
    System::Singleton<Translate::TranslateService>::Hold translate;
    Shell shell(folders);
    Window::WindowService& windows = shell.windows;
    Window::ShortcutTable& shortcuts = shell.shortcuts;
    TitledPane pane(windows);
    translate->setReloadHandler([&] { windows.changeLanguage(shortcuts); });
    windows.changeLanguage(shortcuts);
    auto& window = *static_cast<QWidget*>(windows.mainWindow().nativeHandle());
    auto barTitles = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList titles;
        for (auto* bar : window.findChildren<QMenuBar*>())
            if (!bar->isHidden())
                for (QAction* action : bar->actions())
                    titles << action->text();
        return titles;
    };
    const QStringList builtIn = barTitles();
    ASSERT_EQ(builtIn.size(), 5);
    EXPECT_EQ(builtIn.front(), QString::fromStdWString(L"\u30d5\u30a1\u30a4\u30eb"));
    EXPECT_EQ(pane.getWindowTitle(), L"\u30ed\u30b0\u8868\u793a");

    translate->applyLanguage(L"Titles");
    EXPECT_EQ(barTitles(), (QStringList { "File", "Edit", "View", "Settings", "Other" }));
    EXPECT_EQ(pane.getWindowTitle(), L"Log view");

    translate->applyLanguage(L"");
    EXPECT_EQ(barTitles(), builtIn) << "Default shows the built-in titles again";
    EXPECT_EQ(pane.getWindowTitle(), L"\u30ed\u30b0\u8868\u793a");
}

} // namespace
