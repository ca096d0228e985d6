// An effect's section in files: what is written, how it is read back (malformed values
// skipped with a warning), preset sections, and the older object-exchange sections.
#include <gtest/gtest.h>

#include "TestEffects.h"
#include "foundation/StringHelper.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using TestEffects::Blur;

// Holds the round trip through real ini text: the save helpers write a file and return its bytes,
// and the load helpers parse a string and feed section "s" to the effect.
class EffectSection : public ::testing::Test {
protected:
    // The body that saveIniSectionParameter writes, under a section header "[s]".
    std::string save(const Effect::EffectBase& effect)
    {
        std::string path = folder.file("section.ini");
        System::IniFile::Save writer(System::toWide(path));
        writer.writeSection("s");
        effect.saveIniSectionParameter(writer);
        // Closed before the file is read back, so that all written text is on disk.
        writer.close();
        return TestSupport::readFile(path);
    }
    std::string savePreset(const Effect::EffectBase& effect, const std::vector<Effect::PresetTarget>& targets)
    {
        std::string path = folder.file("preset.ini");
        System::IniFile::Save writer(System::toWide(path));
        writer.writeSection("s");
        effect.savePresetSectionParameter(writer, targets);
        writer.close();
        return TestSupport::readFile(path);
    }
    void load(Effect::EffectBase& effect, const std::string& text)
    {
        // Kept in a member, so the parsed text outlives the call and lasts until the next load or
        // the end of the test.
        store = std::make_unique<System::IniFile>();
        store->loadMemory(text.c_str());
        effect.loadIniSectionParameter(store->getSection("s"));
    }
    void loadLmo(Effect::EffectBase& effect, const std::string& text)
    {
        store = std::make_unique<System::IniFile>();
        store->loadMemory(text.c_str());
        effect.loadLmoSectionParameter(store->getSection("s"));
    }

    TestSupport::TempFolder folder;
    std::unique_ptr<System::IniFile> store;
};

TEST_F(EffectSection, WritesNameSetFlagsValuesAndHiddenMarkers)
{
    Blur effect;
    effect.disable = 1;
    effect.displayLock = 1;
    effect.x.value = -5;
    effect.group.hidden = 1;
    effect.text.text = L"a\\b\r\nc";
    effect.y.hidden = 1;
    // Items come in list order, with a set hidden marker right after its item. Clear flags are
    // left out (no display.hide, no X.hide), while values are written even at their default, as
    // check=0 shows. The group has a marker but no value line, and the unnamed item has no line at
    // all. In the text, the backslash is doubled and the CR LF pair becomes a single \n escape.
    EXPECT_EQ(save(effect),
        "[s]\r\n"
        "effect.name=ぼかし\r\n"
        "effect.disable=1\r\n"
        "display.lock=1\r\n"
        "X=-5\r\n"
        "Group.hide=1\r\n"
        "check=0\r\n"
        "text=a\\\\b\\nc\r\n"
        "color=ffffff\r\n"
        "Y=y\r\n"
        "Y.hide=1\r\n");
}

TEST_F(EffectSection, AnEffectWithoutItemsWritesOnlyItsName)
{
    TestEffects::Empty effect;
    EXPECT_EQ(save(effect), "[s]\r\neffect.name=空\r\n");
    TestEffects::Empty disabled;
    // Set beforehand to show that a flag missing from the section is cleared, not left as it was.
    // This is what allows save to omit clear flags.
    disabled.disable = 1;
    disabled.displayHide = 1;
    load(disabled, "[s]\r\neffect.name=空\r\n");
    EXPECT_EQ(disabled.disable, 0);
    EXPECT_EQ(disabled.displayHide, 0);
}

TEST_F(EffectSection, SaveLoadSaveGivesTheSameText)
{
    Blur effect;
    effect.displayHide = 1;
    effect.x.value = 77;
    effect.check.value = 1;
    effect.check.hidden = 1;
    // Mixes a real line break, a lone backslash and a literal backslash followed by n. The last
    // two survive because backslashes are doubled, so \\n in the file is not taken for a line
    // break.
    effect.text.text = L"line1\nback\\slash \\n literal";
    effect.color.unspecified = 1;
    // The value holds both = and ;, so the line must be split at its first = and the rest kept
    // whole.
    effect.y.text = L"a=b;c";
    std::string first = save(effect);

    Blur loaded;
    load(loaded, first);
    std::string second = save(loaded);
    EXPECT_EQ(second, first);
    EXPECT_EQ(loaded.text.text, effect.text.text);
    EXPECT_EQ(loaded.y.text, L"a=b;c");
    EXPECT_EQ(loaded.check.hidden, 1);
    EXPECT_EQ(loaded.displayHide, 1);
}

TEST_F(EffectSection, AValueThatFailsToParseIsSkippedWithAWarningAndTheRestLoads)
{
    TestSupport::LogCapture log;
    Blur effect;
    // Values other than the defaults, so that a failed parse which reset the item would be
    // noticed.
    effect.x.value = 3;
    effect.color.red = 1;
    load(
        effect, "[s]\r\neffect.name=ぼかし\r\neffect.disable=1\r\nX=abc\r\ncheck=1\r\ncolor=zz\r\ntext=t\r\nY=new\r\n");
    EXPECT_EQ(effect.x.value, 3);
    EXPECT_EQ(effect.color.red, 1);
    EXPECT_EQ(effect.check.value, 1);
    EXPECT_EQ(effect.text.text, L"t");
    EXPECT_EQ(effect.y.text, L"new");
    EXPECT_EQ(effect.disable, 1);
    // Two of the values are malformed, X=abc and color=zz. Lines from other functions are not
    // counted.
    int warnings = 0;
    for (const auto& line : log.lines())
        if (line.type == "WARN" && line.function == "Effect::EffectBase::loadIniSectionParameter")
            ++warnings;
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(log.contains("WARN", "X=abc"));
}

TEST_F(EffectSection, AValueThatIsNotUtf8IsKeptWithReplacementsAndReported)
{
    TestSupport::LogCapture log;
    Blur effect;
    // The byte 0xff can never occur in UTF-8. It turns into one U+FFFD, the valid "a" before it is
    // kept, and the item Y that follows loads without a warning.
    load(effect, "[s]\r\neffect.name=ぼかし\r\ntext=a\xff\r\nY=fine\r\n");
    EXPECT_EQ(effect.text.text, L"a\ufffd");
    EXPECT_EQ(effect.y.text, L"fine");
    EXPECT_TRUE(log.contains("WARN", "effect parameter not UTF-8, invalid bytes replaced. [ぼかし] text"));
    EXPECT_FALSE(log.contains("WARN", "] Y"));
}

TEST_F(EffectSection, AMalformedFlagReadsAsClearAndIsReported)
{
    TestSupport::LogCapture log;
    Blur effect;
    // Starts at 1 to show that the unreadable marker really clears the flag. An item's value
    // behaves differently: when it fails to parse, the old one stays.
    effect.check.hidden = 1;
    load(effect, "[s]\r\neffect.disable=yes\r\ncheck.hide=?\r\nX=4\r\n");
    EXPECT_EQ(effect.disable, 0);
    EXPECT_EQ(effect.check.hidden, 0);
    EXPECT_EQ(effect.x.value, 4);
    EXPECT_TRUE(log.contains("WARN", "effect.disable=yes"));
}

TEST_F(EffectSection, NoSaveItemsKeepOnlyTheirHiddenMarker)
{
    Blur effect;
    effect.y.noSave = 1;
    effect.y.hidden = 1;
    effect.y.text = L"kept";
    std::string text = save(effect);
    EXPECT_EQ(text.find("Y=kept"), std::string::npos);
    EXPECT_NE(text.find("Y.hide=1\r\n"), std::string::npos);

    // Loading follows the same rule as saving: the value line of a noSave item is passed over, so
    // Y keeps its default "y", while its hidden marker is taken.
    Blur loaded;
    loaded.y.noSave = 1;
    load(loaded, "[s]\r\nY=changed\r\nY.hide=1\r\n");
    EXPECT_EQ(loaded.y.text, L"y");
    EXPECT_EQ(loaded.y.hidden, 1);
}

TEST_F(EffectSection, KeysAreComparedExactly)
{
    Blur effect;
    effect.x.value = 1;
    // Lower-case x does not match the item X, unknown keys are ignored, and a line with an empty
    // key does not reach the item whose name is empty.
    load(effect, "[s]\r\nx=50\r\nunknown=1\r\n=3\r\n");
    EXPECT_EQ(effect.x.value, 1);
    EXPECT_EQ(effect.unnamed.value, 0);
}

TEST_F(EffectSection, PresetWritesOnlyTheChosenItemsWhateverTheirNoSaveFlag)
{
    Blur effect;
    effect.disable = 1;
    effect.y.noSave = 1;
    effect.y.hidden = 1;
    effect.y.text = L"preset";
    // The number beside each name says whether the item is chosen. X is present but not chosen,
    // and a name without an item is passed over. Y is written despite noSave, but without its
    // hidden marker.
    std::vector<Effect::PresetTarget> targets { { L"Y", 1 }, { L"X", 0 }, { L"missing", 1 } };
    EXPECT_EQ(savePreset(effect, targets), "[s]\r\neffect.name=ぼかし\r\neffect.disable=1\r\nY=preset\r\n");
}

class LmoSection : public EffectSection {
protected:
    void SetUp() override
    {
        // Maps older item names to current ones for this effect. old_y leads to Y, while old_gone
        // leads to a name that no item has.
        conf.loadMemory("[OldScript.ぼかし]\r\nold_y=Y\r\nold_gone=nothing\r\n");
        Effect::EffectBase::setEffectConfSource([this] { return &conf; });
    }
    // The source is static and its lambda points at this fixture, so it has to be dropped before
    // conf is destroyed.
    void TearDown() override { Effect::EffectBase::setEffectConfSource({}); }
    System::IniFile conf;
};

TEST_F(LmoSection, ReadsCurrentAndOlderNamesThroughTheOlderFormatReaders)
{
    TestSupport::LogCapture log;
    Blur effect;
    effect.check.value = 1;
    // The older format has its own key names for the flags and its own value readers. Text is hex
    // of two-byte units with the low byte first: 4100 is A, 4200 is B, and the zero unit ends the
    // string. The malformed check value leaves the earlier 1 in place.
    loadLmo(effect,
        "[s]\r\n_name=ぼかし\r\n_disable=1\r\nX=12\r\nold_y=renamed\r\nold_gone=1\r\nunknown=2\r\n"
        "text=4100420000000000\r\ncheck=x\r\n");
    EXPECT_EQ(effect.disable, 1);
    EXPECT_EQ(effect.x.value, 12);
    EXPECT_EQ(effect.y.text, L"renamed");
    EXPECT_EQ(effect.text.text, L"AB");
    EXPECT_EQ(effect.check.value, 1);
    EXPECT_TRUE(log.contains("WARN", "ini file effect parameter invalid. [ぼかし](check)"));
    // Finds an item by an older name alone: a name mapped to no existing item gives null, and so
    // does the current name X.
    EXPECT_EQ(effect.findOldScriptItem(L"old_y"), &effect.y);
    EXPECT_EQ(effect.findOldScriptItem(L"old_gone"), nullptr);
    EXPECT_EQ(effect.findOldScriptItem(L"X"), nullptr);
}

TEST_F(EffectSection, OlderNamesAreIgnoredWhileNoSettingsAreLoaded)
{
    // This test uses the plain fixture, where no settings source is installed, so old_y is an
    // unknown key and Y keeps its default.
    Blur effect;
    loadLmo(effect, "[s]\r\nold_y=renamed\r\n");
    EXPECT_EQ(effect.y.text, L"y");
    EXPECT_EQ(effect.disable, 0);
}

} // namespace
