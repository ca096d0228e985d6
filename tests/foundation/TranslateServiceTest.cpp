// Translate::TranslateService: choosing, loading and registering language files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "TempDataFolders.h"
#include "foundation/FileName.h"
#include "foundation/FileNameProbe.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using Translate::TranslateService;

namespace {

// Texts in the program's built-in Japanese, which serve as the keys of a language file.
const std::wstring fileMenu = L"\u30d5\u30a1\u30a4\u30eb"; // ファイル
const std::wstring editMenu = L"\u7de8\u96c6"; // 編集
const std::wstring rootName = L"\u30eb\u30fc\u30c8"; // ルート
const std::wstring confirmation = L"\u8a00\u8a9e\u30d5\u30a1\u30a4\u30eb\u3092\u8a2d\u5b9a\u3057\u307e\u3057\u305f";

// Gives each test its own settings, user language folder and shipped language folder, with a
// desktop that speaks English. Most tests put files in place and store a language first and make
// the service last, because it chooses and loads its language while it is constructed.
class TranslateServiceTest : public testing::Test {
protected:
    // The members are ready before this body runs, so the temporary folders exist and the install
    // variable has already been noted for putting back. LANGUAGE is not among the variables they
    // look after, so it is saved here, as a copy, because setenv may invalidate the pointer from
    // getenv.
    TranslateServiceTest()
    {
        const char* saved = std::getenv("LANGUAGE");
        if (saved)
            savedLanguage_ = saved;
        desktopLanguage("en_US");
        // The shipped language files come from a folder of the test's own.
        setenv("VETREL2_APP_INSTALL", folders.root().file("install").c_str(), 1);
        // The path variables were worked out before the install folder changed, so they have to be
        // worked out anew.
        System::FileNameProbe::resetVariableList();
        std::filesystem::create_directories(shippedFolder());
    }
    // A variable that was not set is removed again, since an empty one would not be the same
    // thing.
    ~TranslateServiceTest() override
    {
        if (savedLanguage_)
            setenv("LANGUAGE", savedLanguage_->c_str(), 1);
        else
            unsetenv("LANGUAGE");
    }

    static void desktopLanguage(const char* locale) { setenv("LANGUAGE", locale, 1); }

    std::string shippedFolder() const { return folders.root().file("install") + "/Language"; }
    // Puts the fixture language file into %Language% under name.
    static void installFixture(const std::string& name)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on without the file.
        std::string text = TestSupport::readFile(std::string(VETREL2_FIXTURES) + "/language/English.vtl2");
        ASSERT_FALSE(text.empty());
        TestSupport::writeLanguageFile(name, text);
    }
    // Reads the settings held in memory, not the file on disk.
    std::wstring storedLanguage()
    {
        return System::toWide(Setting::SettingService::getMainStore().getValue("Translate", "Language").text);
    }
    // Call it while no service is alive: a new one reads the value when it is made, and an old one
    // writes its own choice over it when it goes.
    void storeLanguage(const std::string& language)
    {
        Setting::SettingService::getMainStore().getValue("Translate", "Language").text = language;
    }

    // The order matters: the folders are set up before the settings store is held, and being
    // destroyed in reverse, the store goes while the temporary folders still exist.
    TestSupport::TempDataFolders folders;
    System::Singleton<Setting::SettingService::MainStore>::Hold store;

private:
    // Empty when LANGUAGE was not set at all, which differs from being set to an empty text.
    std::optional<std::string> savedLanguage_;
};

} // namespace

// With two files present the first by name is taken, English before Francais. The inner block ends
// the service, which is when the stored setting is written.
TEST_F(TranslateServiceTest, AutomaticChoiceTakesTheFirstFileOnANonJapaneseDesktop)
{
    installFixture("English.vtl2");
    installFixture("Francais.vtl2");
    {
        TranslateService service;
        EXPECT_EQ(service.language(), L"English");
        EXPECT_TRUE(TranslateService::isActive());
        EXPECT_EQ(service.translate(fileMenu), L"File");
    }
    // Written back when the service goes: the choice, not "*".
    EXPECT_EQ(storedLanguage(), L"English");
}

// Two separate reasons lead to the built-in texts: a Japanese desktop although a file is there,
// and an English one with no file. The second round has to remove the file the first one
// installed.
TEST_F(TranslateServiceTest, AutomaticChoiceLoadsNothingOnAJapaneseDesktopOrWithoutFiles)
{
    struct Case {
        const char* desktop;
        bool withFile;
    };
    const Case cases[] = { { "ja_JP.UTF-8", true }, { "en_US", false } };
    for (const auto& c : cases) {
        desktopLanguage(c.desktop);
        if (c.withFile)
            installFixture("English.vtl2");
        else
            std::remove((TestSupport::languageFolder() + "/English.vtl2").c_str());
        // Needed in each round: the service of the round before has written back its empty choice,
        // which would now count as a deliberate wish for the built-in texts.
        storeLanguage("*");
        TranslateService service;
        EXPECT_EQ(service.language(), L"") << c.desktop;
        EXPECT_FALSE(TranslateService::isActive()) << c.desktop;
        EXPECT_EQ(service.translate(fileMenu), fileMenu) << c.desktop;
    }
}

TEST_F(TranslateServiceTest, TablesKeepTheirOwnTextsLineBreaksAndEmptyTranslations)
{
    installFixture("English.vtl2");
    storeLanguage("English");
    TranslateService service;
    struct Case {
        TranslateService::Table table;
        std::wstring text;
        std::wstring expected;
    };
    // One text may have a translation in several tables, and each table answers only for itself:
    // the file menu text differs between Menu and Dialog and is unknown to Effect. When there is
    // no translation, or an empty one, the text itself comes back.
    const Case cases[] = {
        { TranslateService::Menu, fileMenu, L"File" }, { TranslateService::Dialog, fileMenu, L"File (dialog)" },
        { TranslateService::Name, rootName, L"Root" },
        { TranslateService::Menu, L"\u8907\u6570\n\u884c", L"Two\nlines" }, // 複数<break>行
        { TranslateService::Menu, L"\u7a7a", L"\u7a7a" }, // empty translation
        { TranslateService::Effect, fileMenu, fileMenu }, // not in that table
        { TranslateService::Menu, L"\u306a\u3044", L"\u306a\u3044" }, // no entry at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(service.find(c.table, c.text.c_str()), c.expected);
    // A null text gives null, so callers can pass on an optional text without checking it first.
    EXPECT_EQ(service.find(TranslateService::Menu, nullptr), nullptr);
}

TEST_F(TranslateServiceTest, MalformedLinesAreReportedAndSkipped)
{
    installFixture("English.vtl2");
    storeLanguage("English");
    // Made before the service, because the lines it has to catch are logged while the constructor
    // loads the file.
    TestSupport::LogCapture log;
    TranslateService service;
    EXPECT_TRUE(log.contains("WARN", "illegal format"));
    EXPECT_EQ(service.translate(editMenu), L"Edit"); // the line after it still counts
}

TEST_F(TranslateServiceTest, MissingOrUnreadableFileLeavesEmptyTables)
{
    // A stored name is kept even if its file is missing. The service then counts as active, since
    // a language is chosen, but each text comes back as it was given.
    storeLanguage("Missing");
    {
        TranslateService service;
        EXPECT_TRUE(TranslateService::isActive());
        EXPECT_EQ(service.translate(fileMenu), fileMenu);
    }
    // A folder where the file should be cannot be read: reported, nothing translated.
    std::filesystem::create_directory(TestSupport::languageFolder() + "/Folder.vtl2");
    // Stored only after the first service is gone, or its write-back would replace the name.
    storeLanguage("Folder");
    TestSupport::LogCapture log;
    TranslateService service;
    EXPECT_TRUE(log.contains("ERROR", "System::IniFile::loadFile"));
    EXPECT_EQ(service.translate(fileMenu), fileMenu);
}

TEST_F(TranslateServiceTest, ListStartsWithDefaultAndFollowsTheNames)
{
    installFixture("english.vtl2");
    installFixture("Deutsch.vtl2");
    TestSupport::writeLanguageFile("notes.txt", "x");
    storeLanguage("");
    TranslateService service;
    // The files were made in the other order, so the list follows the names and not the folder.
    // The text file is left out, and names are shown without their ending.
    EXPECT_EQ(service.listLanguages(), (std::vector<std::wstring> { L"Default", L"Deutsch", L"english" }));
}

// The user's folder goes before the shipped one, both for the automatic choice and when a name is
// in both. The two Deutsch files translate the same text differently, so the translation tells
// which one was loaded.
TEST_F(TranslateServiceTest, ShippedLanguagesAreOfferedAfterTheUsersOwnAndLoadedWhenChosen)
{
    const std::string fixture = TestSupport::readFile(std::string(VETREL2_FIXTURES) + "/language/English.vtl2");
    std::ofstream(shippedFolder() + "/English.vtl2", std::ios::binary) << fixture;
    std::ofstream(shippedFolder() + "/Deutsch.vtl2", std::ios::binary) << "[Menu]\n"
                                                                       << System::toNarrow(fileMenu) << "=Datei\n";
    // The user's own Deutsch stands in for the shipped one of the same name.
    TestSupport::writeLanguageFile("Deutsch.vtl2", "[Menu]\n" + System::toNarrow(fileMenu) + "=Datei (eigene)\n");
    storeLanguage("*");
    {
        // Unasked, a file the user put there comes first.
        TranslateService service;
        // Deutsch is in both folders but listed once.
        EXPECT_EQ(service.listLanguages(), (std::vector<std::wstring> { L"Default", L"Deutsch", L"English" }));
        EXPECT_EQ(service.language(), L"Deutsch");
        EXPECT_EQ(service.translate(fileMenu), L"Datei (eigene)");
        // The user has no English file, so this one has to come from the shipped folder.
        service.applyLanguage(L"English");
        EXPECT_TRUE(TranslateService::isActive());
        EXPECT_EQ(service.translate(fileMenu), L"File");
    }
    std::remove((TestSupport::languageFolder() + "/Deutsch.vtl2").c_str());
    std::remove((shippedFolder() + "/Deutsch.vtl2").c_str());
    // The service above wrote back "English". Without this the next one would load it as a stored
    // choice, and the automatic choice would go untested.
    storeLanguage("*");
    // A fresh install: the first shipped language is taken unasked on a desktop that
    // does not speak Japanese.
    TranslateService service;
    EXPECT_EQ(service.listLanguages(), (std::vector<std::wstring> { L"Default", L"English" }));
    EXPECT_EQ(service.language(), L"English");
    EXPECT_EQ(service.translate(fileMenu), L"File");
}

// The desktop's language comes from the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG
// that is set; only Japanese keeps the built-in texts, and a language chosen before is
// kept whatever the desktop speaks.
TEST_F(TranslateServiceTest, TheDesktopsLanguageDecidesOnlyTheAutomaticChoice)
{
    const std::string fixture = TestSupport::readFile(std::string(VETREL2_FIXTURES) + "/language/English.vtl2");
    std::ofstream(shippedFolder() + "/English.vtl2", std::ios::binary) << fixture;
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // The fixture puts back only LANGUAGE, so all four are saved here. They are then unset so that
    // the one variable a row sets is the only one there is.
    std::vector<Saved> saved;
    for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        saved.push_back({ name, value ? std::optional<std::string>(value) : std::nullopt });
        unsetenv(name);
    }
    struct Case {
        const char* variable;
        const char* locale;
        const char* stored;
        const wchar_t* language;
    };
    // The first five rows leave the choice to the service, where "C" counts as not Japanese. In
    // the last two the stored choice goes against what the desktop would give: an empty one keeps
    // the built-in texts on an English desktop, and English is loaded on a Japanese one.
    const Case cases[] = {
        { "LANG", "en_US.UTF-8", "*", L"English" },
        { "LANG", "C.UTF-8", "*", L"English" },
        { "LC_MESSAGES", "de_DE.UTF-8", "*", L"English" },
        { "LANG", "ja_JP.UTF-8", "*", L"" },
        { "LC_ALL", "ja_JP.UTF-8", "*", L"" },
        { "LANG", "en_US.UTF-8", "", L"" }, // Default chosen before
        { "LANG", "ja_JP.UTF-8", "English", L"English" },
    };
    for (const Case& c : cases) {
        setenv(c.variable, c.locale, 1);
        storeLanguage(c.stored);
        {
            // The block ends the service before the next row stores its language, which the
            // write-back would otherwise overwrite.
            TranslateService service;
            EXPECT_EQ(service.language(), c.language) << c.variable << "=" << c.locale << " with " << c.stored;
            // A row with an empty name expects no active language.
            EXPECT_EQ(TranslateService::isActive(), *c.language != 0) << c.variable << "=" << c.locale;
        }
        unsetenv(c.variable);
    }
    // Variables without a saved value need nothing here, as each round has already unset the one
    // it used.
    for (const Saved& s : saved)
        if (s.value)
            setenv(s.name, s.value->c_str(), 1);
}

// A pattern is taken from the file only when its conversions are the built-in one's, in
// the same order: any other would read the wrong arguments.
TEST_F(TranslateServiceTest, PatternsAreTakenOnlyWithTheSameConversions)
{
    // On each line the pattern is the key and what follows the equals sign is its translation.
    TestSupport::writeLanguageFile("Patterns.vtl2",
        "[Message]\n%d of %ls=%d von %ls\n%d+%ls=%ls+%d\n%3.2f%%=%3.2f %%\n%d/%d=%d/%s\n%d items=%d %n\n"
        "%ld s=%ld\n%d!=%*d!\n%d %%=%d %\n");
    storeLanguage("Patterns");
    // The lookup below is a static function with no service passed to it, so a plain local object
    // would not do.
    System::Singleton<TranslateService>::Hold service; // looked up through the one the program holds
    struct Case {
        const wchar_t* pattern;
        const wchar_t* shown;
    };
    // The conversions are compared one by one. "%d of %ls" and "%d von %ls" both read an int and
    // then a wide string, so the translation is used. "%ls+%d" would take the int for a string
    // pointer, so the built-in "%d+%ls" is shown. A refused translation falls back to the built-in
    // pattern, whose conversions fit the arguments.
    const Case cases[] = {
        { L"%d of %ls", L"%d von %ls" }, // same conversions: taken
        { L"%3.2f%%", L"%3.2f %%" }, // "%%" converts nothing
        { L"%ld s", L"%ld" }, // fewer words, same conversions
        { L"%d+%ls", L"%d+%ls" }, // reordered
        { L"%d/%d", L"%d/%d" }, // another kind
        { L"%d items", L"%d items" }, // "%n" writes
        { L"%d!", L"%d!" }, // '*' takes one more argument
        { L"%d %%", L"%d %%" }, // a '%' at the end
        { L"%d none", L"%d none" }, // no entry
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateService::shownPattern(TranslateService::Message, c.pattern), c.shown) << c.pattern;
}

// Follows one registration through: the file is copied into the user's folder, replacing one of
// the same name, its language becomes the current one, and the reload and message handlers are
// called. Both handlers are set beforehand so that their calls can be seen.
TEST_F(TranslateServiceTest, RegisteringCopiesReloadsAndConfirmsInTheNewLanguage)
{
    storeLanguage("");
    TranslateService service;
    int reloads = 0;
    std::wstring shownText, shownTitle;
    service.setReloadHandler([&] { ++reloads; });
    service.setMessageHandler([&](const std::wstring& text, const std::wstring& title) {
        shownText = text;
        shownTitle = title;
    });
    TestSupport::writeLanguageFile("Deutsch.vtl2", "old copy");
    TestSupport::TempFolder elsewhere;
    // The English texts are stored under a German name, which shows that the language is named
    // after the file and not after what is in it.
    std::string chosen = elsewhere.write(
        "Deutsch.vtl2", TestSupport::readFile(std::string(VETREL2_FIXTURES) + "/language/English.vtl2"));

    service.registerLanguageFile(System::toWide(chosen));
    EXPECT_EQ(service.language(), L"Deutsch");
    EXPECT_EQ(TestSupport::readFile(TestSupport::languageFolder() + "/Deutsch.vtl2"), TestSupport::readFile(chosen));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(service.translate(fileMenu), L"File");
    // The confirmation is itself looked up in the file just loaded, so the new language has to be
    // in place before the message is shown.
    EXPECT_EQ(shownText, L"Language file set");
    EXPECT_EQ(shownTitle, L"Vetrel Lumeda2");

    // A copy that fails ends the registration before anything is switched: the language stays as
    // it was and no second reload happens. The error text names both the call that failed and the
    // method it was made from.
    try {
        service.registerLanguageFile(System::toWide(elsewhere.file("Missing.vtl2")));
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("copyFile() failed."), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Translate::TranslateService::registerLanguageFile()"), std::string::npos);
    }
    EXPECT_EQ(service.language(), L"Deutsch");
    EXPECT_EQ(reloads, 1);
}
