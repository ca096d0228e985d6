// Settings and groups: load from the main store, save back, fall back to defaults.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "foundation/Config.h"
#include "foundation/IniFile.h"

namespace {

// An owner laid out as services lay out their settings: group, then each setting with
// its key and default, then the binding that loads and saves them.
struct Owner {
    // Members are built in declaration order, so the group and its settings exist before the
    // binding loads them. Destruction runs backwards: the binding goes first and saves while the
    // settings are still alive. Moving the binding up would break both.
    explicit Owner(System::IniFile& store)
        : binding(group, store)
    {
    }
    System::Config::Group group { "Logger" };
    System::Config::Int maxFileNum { group, "MaxFileNum", 5 };
    System::Config::Float tempo { group, "Tempo", 120.0f };
    System::Config::String name { group, "Name", L"dflt" };
    System::Config::Binding binding;
};

std::string stored(System::IniFile& store, const char* key) { return store.getValue("Logger", key).text; }

} // namespace

TEST(ConfigGroup, LoadsAndSavesThroughTheStore)
{
    struct Case {
        const char* name;
        const char* ini;
        int maxFileNum;
        float tempo;
        const wchar_t* text;
        const char* savedMax;
        const char* savedTempo;
        const char* savedName;
    };
    // The first three expected values are what the owner sees after loading, the last three what
    // the store holds after saving. Saving also writes settings that were absent or unusable, with
    // their defaults, and floats get six decimals: 90.5 becomes "90.500000". Text is UTF-8 in the
    // store and wide in the setting.
    const Case cases[] = {
        { "section absent", "[Other]\nx=1\n", 5, 120.0f, L"dflt", "5", "120.000000", "dflt" },
        { "values stored", "[Logger]\nMaxFileNum=7\nTempo=90.5\nName=\xe3\x81\x82\n", 7, 90.5f, L"\u3042", "7",
            "90.500000", "\xe3\x81\x82" },
        { "malformed int gives the default", "[Logger]\nMaxFileNum=abc\n", 5, 120.0f, L"dflt", "5", "120.000000",
            "dflt" },
        { "trailing characters ignored", "[Logger]\nMaxFileNum=7x\n", 7, 120.0f, L"dflt", "7", "120.000000", "dflt" },
        { "float stored as an integer", "[Logger]\nTempo=120\n", 5, 120.0f, L"dflt", "5", "120.000000", "dflt" },
        { "empty string is kept empty", "[Logger]\nName=\n", 5, 120.0f, L"", "5", "120.000000", "" },
        { "empty int gives the default", "[Logger]\nMaxFileNum=\nTempo=x\n", 5, 120.0f, L"dflt", "5", "120.000000",
            "dflt" },
        { "negative numbers", "[Logger]\nMaxFileNum=-3\nTempo=-0.5\n", -3, -0.5f, L"dflt", "-3", "-0.500000", "dflt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        System::IniFile store;
        store.loadMemory(c.ini);
        {
            // The inner scope ends the owner's life, which triggers the save; the stored texts can
            // only be checked after it.
            Owner owner(store);
            EXPECT_EQ(owner.maxFileNum, c.maxFileNum);
            EXPECT_EQ(owner.tempo, c.tempo);
            EXPECT_EQ(owner.name, c.text);
        }
        EXPECT_EQ(stored(store, "MaxFileNum"), c.savedMax);
        EXPECT_EQ(stored(store, "Tempo"), c.savedTempo);
        EXPECT_EQ(stored(store, "Name"), c.savedName);
    }
}

TEST(ConfigGroup, ChangedVariableIsWrittenBackKeepingItsPlace)
{
    System::IniFile store;
    store.loadMemory("[Logger]\nMaxFileNum=7\n");
    {
        Owner owner(store);
        owner.maxFileNum = 9;
    }
    const auto& value = store.getSection("Logger").find("MaxFileNum");
    EXPECT_EQ(value.text, "9");
    EXPECT_EQ(value.line, 2);
}

TEST(ConfigGroup, SettingHoldsItsDefaultBeforeAnyLoadAndAfterAnUnusableOne)
{
    // Owners without a store (tests, tools) read the defaults without loading anything.
    System::Config::Group group { "Logger" };
    System::Config::Int maxFileNum { group, "MaxFileNum", 5 };
    System::Config::String name { group, "Name", L"dflt" };
    EXPECT_EQ(maxFileNum, 5);
    EXPECT_EQ(name, L"dflt");
    // Both settings are moved off their defaults first, so the checks below show that a load puts
    // the default back for an unusable value and for a missing key, and doesn't keep the old
    // value.
    maxFileNum = 9;
    name = L"set";
    System::IniFile store;
    store.loadMemory("[Logger]\nMaxFileNum=x\n");
    group.load(store);
    EXPECT_EQ(maxFileNum, 5);
    EXPECT_EQ(name, L"dflt");
}

TEST(ConfigGroup, NullSectionNeitherLoadsNorSaves)
{
    System::IniFile store;
    System::Config::Group group(nullptr);
    System::Config::Int value(group, "k", 5);
    // A load that took place would reset the value to 5, as the key isn't in the store, so 3 shows
    // that it was skipped.
    value = 3;
    group.load(store);
    group.save(store);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(store.sections().empty());
}

TEST(ConfigGroup, OwnerFailingBeforeTheLoadSavesNothing)
{
    // The thrower is declared before the binding, so the exception leaves the binding unbuilt.
    // Only members already built are destroyed, and no save runs. The comma expression is there to
    // give the throw an int type.
    struct Failing {
        explicit Failing(System::IniFile& store)
            : thrower((throw std::runtime_error("construction failed"), 0))
            , binding(group, store)
        {
        }
        System::Config::Group group { "Failing" };
        System::Config::Int parameter { group, "k", 5 };
        int thrower;
        System::Config::Binding binding;
    };
    System::IniFile store;
    EXPECT_THROW(Failing failing(store), std::runtime_error);
    EXPECT_TRUE(store.sections().empty());
}

TEST(ConfigGroup, FloatsAreWrittenWithAPointWhateverTheUserLocale)
{
    // The returned pointer may refer to storage that later setlocale calls overwrite, so the name
    // is copied. German uses a decimal comma, which would spoil both reading "90.5" and writing it
    // back if the conversion followed the locale.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    System::IniFile store;
    store.loadMemory("[Logger]\nTempo=90.5\n");
    float tempo = 0;
    {
        Owner owner(store);
        tempo = owner.tempo;
    }
    std::string saved = stored(store, "Tempo");
    // The locale belongs to the whole process, so it is restored before the checks and before
    // other tests run.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(tempo, 90.5f);
    EXPECT_EQ(saved, "90.500000");
}
