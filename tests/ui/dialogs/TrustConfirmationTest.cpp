// The trust question of the module service answered through the real dialog: only the
// trust button confirms; Enter does nothing, Escape and the other button decline.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include <filesystem>
#include <fstream>
#include <memory>

#include "foundation/FileName.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "foundation/TranslateService.h"
#include "plugin/ModuleService.h"
#include "support/DialogRunner.h"
#include "support/TempFolder.h"
#include "ui/dialogs/ConfirmTrustModule.h"
#include "ui/dialogs/ShellModuleDialogs.h"

namespace {

using namespace TestSupport;

class TrustTest : public ::testing::Test {
public:
    // Shared with the service below through its hooks. The service is declared last because its
    // initialiser uses both this object and the path of the trust file.
    std::shared_ptr<Dialog::ShellModuleDialogs> dialogs
        = std::make_shared<Dialog::ShellModuleDialogs>(Dialog::DialogHost {}, nullptr);
    TempFolder folder { "dialogs-trust" };
    std::wstring trustFile = System::toWide(folder.file("module.ini"));
    Plugin::ModuleService service { Plugin::ModuleService::Hooks { dialogs, {} }, trustFile };
};

TEST_F(TrustTest, EnterDoesNothingAndTheTrustButtonConfirms)
{
    bool openAfterEnter = false;
    QString title;
    QStringList texts;
    whenOpen([&](QWidget& shown) {
        title = shown.windowTitle();
        for (auto* label : shown.findChildren<QLabel*>())
            texts << label->text();
        // The key goes to the dialog itself and not to a button, which tests that no default
        // button reacts to Enter.
        QTest::keyClick(&shown, Qt::Key_Return);
        // Kept in a variable because the next step closes the dialog; by the time checkTrust()
        // returns, its visibility would say nothing about Enter.
        openAfterEnter = shown.isVisible();
        pressOk(shown); // the trust button carries the OK command
    });
    EXPECT_TRUE(service.checkTrust(L"sample.vtx2", L"", Plugin::ModuleService::typePlugin, false));
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(title, QStringLiteral("スクリプト・プラグインの追加"));
    EXPECT_TRUE(texts.contains(QStringLiteral("sample.vtx2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("※使用しない場合はファイルを削除してください")));
    // Remembered: the second check asks nobody (no dialog is driven, so one would hang).
    EXPECT_TRUE(service.checkTrust(L"sample.vtx2", L"", Plugin::ModuleService::typePlugin, false));
}

TEST_F(TrustTest, EscapeAndTheDeclineButtonRefuse)
{
    // Both ways of declining use the same file name, and the second must open the dialog again. A
    // refusal is therefore not remembered, unlike the confirmation in the test above.
    whenOpen([](QWidget& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    EXPECT_FALSE(service.checkTrust(L"a.vtx2", L"", Plugin::ModuleService::typePlugin, true));
    whenOpen([](QWidget& shown) {
        QPushButton* decline = button(shown, 2);
        // This assertion leaves only the lambda, so the dialog would stay open if the button were
        // not found.
        ASSERT_NE(decline, nullptr);
        EXPECT_EQ(decline->text(), QStringLiteral("インストールしない"));
        QTest::mouseClick(decline, Qt::LeftButton);
    });
    EXPECT_FALSE(service.checkTrust(L"a.vtx2", L"", Plugin::ModuleService::typePlugin, true));
}

TEST_F(TrustTest, APackageListsItsFilesInAFixedHeightList)
{
    // One file fits in the list and forty do not. The height must be 128 in both cases, and only
    // the long list may scroll.
    for (size_t count : { size_t(1), size_t(40) }) {
        std::vector<std::wstring> files;
        for (size_t i = 0; i < count; ++i)
            files.push_back(L"Plugin/file" + std::to_wstring(i) + L".vti2");
        int rows = 0, height = 0;
        bool scrolls = false;
        whenOpen([&](QWidget& shown) {
            auto* view = shown.findChild<QTableView*>();
            ASSERT_NE(view, nullptr);
            rows = view->model()->rowCount();
            height = view->height();
            // A scroll bar whose maximum is above zero has rows outside the visible part, whether
            // or not the bar itself is drawn.
            scrolls = view->verticalScrollBar()->maximum() > 0;
            pressOk(shown);
        });
        EXPECT_TRUE(dialogs->confirmPackage(files));
        EXPECT_EQ(rows, int(count));
        EXPECT_EQ(height, 128);
        EXPECT_EQ(scrolls, count > 1);
    }
}

TEST(TrustTranslation, EveryTextTitleAndButtonIsShownTranslated)
{
    // The order of the set-up matters: the temporary data folders come first, then the settings
    // store, the language file and the chosen language, and the translation service last. The
    // objects are destroyed in the reverse order at the end of the test.
    TempDataFolders folders;
    System::Singleton<Setting::SettingService::MainStore>::Hold store;
    // Each line pairs the original text with its replacement. The dialog title is among them, so
    // the Japanese title passed in below must come out as "Install".
    TestSupport::writeLanguageFile("Test.vtl2",
        "[Dialog]\n"
        "プラグイン・スクリプトのインストール=Install\n"
        "下記のプラグインまたはスクリプトのファイルをインストールします=These files are installed\n"
        "プラグインやスクリプトは有用ですがマルウェア等のプログラムが含まれるリスクがあります=Risk\n"
        "信頼できる開発元から提供されていることを確認して使用してください=Check\n"
        "※インストール後にアプリケーションを再起動します=Restart\n"
        "このプラグイン・スクリプトを信頼して使用する=Trust\n"
        "インストールしない=Decline\n");
    Setting::SettingService::getMainStore().getValue("Translate", "Language").text = "Test";
    System::Singleton<Translate::TranslateService>::Hold translate;
    // Stops here if the language file was not picked up; otherwise every text below would fail for
    // the same reason.
    ASSERT_TRUE(Translate::TranslateService::isActive());
    QStringList texts;
    QString title;
    whenOpen([&](QWidget& shown) {
        title = shown.windowTitle();
        // Labels without text are left out, since the comparison below needs the exact list.
        for (auto* label : shown.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        for (auto* pushButton : shown.findChildren<QPushButton*>())
            texts << pushButton->text();
        cancel(shown);
    });
    Dialog::ConfirmTrustModule dialog(L"プラグイン・スクリプトのインストール");
    EXPECT_FALSE(dialog.build({ L"Plugin/a.vti2" }));
    EXPECT_EQ(title, QStringLiteral("Install"));
    // Sorting makes the comparison independent of the order in which the widgets are found. The
    // expected list is therefore alphabetical and does not show their arrangement in the dialog.
    texts.sort();
    EXPECT_EQ(texts, (QStringList { "Check", "Decline", "Restart", "Risk", "These files are installed", "Trust" }));
}

} // namespace
