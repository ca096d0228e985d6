// The language dialog on the real translation service and a language file in the
// language folder: the current choice shown, "Default" storing an empty language and
// the texts rebuilt at once, Cancel changing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/FileName.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "foundation/TranslateService.h"
#include "support/DialogRunner.h"
#include "ui/dialogs/LanguageDialog.h"

namespace {

using namespace TestSupport;

class LanguageDialogTest : public ::testing::Test {
public:
    LanguageDialogTest()
    {
        std::wstring folder = L"%Language%";
        System::FileName::expandVariable(folder);
        std::filesystem::create_directories(System::toNarrow(folder));
        std::filesystem::copy_file(std::string(VETREL2_FIXTURES) + "/language/English.vtl2",
            System::toNarrow(folder) + "/English.vtl2", std::filesystem::copy_options::overwrite_existing);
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

} // namespace
