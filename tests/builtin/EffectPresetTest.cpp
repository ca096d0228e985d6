// Effect presets on disk with the real effects: file names, listing and groups, the
// sections a self or all preset writes, excluded items, and names that could leave the
// presets folder.
#include <filesystem>
#include <fstream>

#include "EditCommandSupport.h"
#include "edit/PresetMenu.h"
#include "effect/define/EffectDefine.h"
#include "effect/preset/EffectPresetManager.h"
#include "effect/preset/PresetDialogs.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"
#include "support/LogCapture.h"

namespace {

using EditCommandTest::Fixture;
using EditCommandTest::RecordingErrors;
using Effect::EffectPresetManager;

// Shared fixture for the preset tests: a presets folder inside the base fixture's folder and a
// manager working on it. Later tests in the file build on it too, either directly or through
// EffectPresetApplyTest.
class EffectPresetTest : public Fixture {
public:
    // Must stay declared above presets, because members are initialised in declaration order and
    // the manager's constructor reads this path.
    std::wstring presetFolder = System::toWide(folder.file("presets"));
    EffectPresetManager presets { presetFolder };
    void SetUp() override
    {
        // The base setup runs first, then the folder is created so that touch() and the save calls
        // have somewhere to write.
        Fixture::SetUp();
        std::filesystem::create_directories(System::toNarrow(presetFolder));
    }
    // Puts a file with no sections on disk. That is enough for the listing test, where file names
    // alone decide what is found. The name must carry its own extension.
    void touch(const std::wstring& name) { System::IniFile::Save(presetFolder + L"/" + name).close(); }
};

TEST_F(EffectPresetTest, FileNamesListingAndGroups)
{
    auto object = add(0, 0, 9);
    // A new object already has 図形 at index 0 and 標準描画 at index 1, so the first filter added lands
    // at index 2. The tests below rely on these positions.
    Edit::EffectManager(*object).setEffectByName(L"透明度");
    const auto& filter = *object->effects.at(2);
    EXPECT_EQ(presets.makePresetPath(filter, L"A", L""), presetFolder + L"/透明度.A.preset");
    EXPECT_EQ(presets.makePresetPath(filter, L"A", L"G"), presetFolder + L"/透明度.G.A.preset");
    // Three names fit the effect, with or without a group. The other three must be dropped: one
    // has too many dot-separated parts, one belongs to another effect and one has the wrong
    // extension.
    for (const wchar_t* name : { L"透明度.A.preset", L"透明度.G.B.preset", L"透明度.H.C.preset", L"透明度.x.y.z.preset",
             L"回転.Other.preset", L"透明度.A.txt" })
        touch(name);
    const auto list = presets.getPresetList(filter);
    std::vector<std::wstring> shown;
    for (const auto& entry : list)
        shown.push_back(entry.group + L"/" + entry.name);
    // Each entry is flattened to "group/name", so an ungrouped preset starts with a bare slash:
    // 透明度.A.preset gives "/A" and 透明度.G.B.preset gives "G/B".
    EXPECT_EQ(shown, (std::vector<std::wstring> { L"/A", L"G/B", L"H/C" }));
    EXPECT_EQ(list.front().path, presetFolder + L"/透明度.A.preset");
    // The ungrouped preset adds no empty group to this list.
    EXPECT_EQ(presets.getPresetGroups(filter), (std::vector<std::wstring> { L"G", L"H" }));
}

TEST_F(EffectPresetTest, SelfPresetOfAnInputHoldsItAndItsOutput)
{
    auto object = add(0, 0, 9);
    Edit::EffectManager(*object).setEffectByName(L"透明度");
    const auto& effects = object->effects;
    // The target list covers all three effects even for a self preset; inSelfRange marks the ones
    // such a preset writes. For an input that is the input and the output after it, not the filter
    // at index 2.
    auto targets = EffectPresetManager::buildTargetList(effects, *effects[0]);
    ASSERT_EQ(targets.entries.size(), 3u);
    EXPECT_TRUE(targets.entries[0].inSelfRange);
    EXPECT_TRUE(targets.entries[1].inSelfRange);
    EXPECT_FALSE(targets.entries[2].inSelfRange);
    // "X" of the output is left out of the preset, as the dialog's row of the output does.
    auto& output = targets.entries[1];
    ASSERT_EQ(output.effectName, L"標準描画");
    for (auto& item : output.items)
        if (item.name == L"X")
            item.save = 0;
    effects[1]->items[1]->fromString("12.5");
    const std::wstring path = presets.makePresetPath(*effects[0], L"mine", L"");
    TestSupport::LogCapture log;
    EffectPresetManager::saveEffectPresetFile(path, effects, *effects[0], false, targets);
    // The file is named once in the log.
    const auto lines = log.lines();
    // Counting the exact line catches both a save that logs nothing and one that logs twice.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [&](const auto& line) { return line.text == "saveFile : " + System::toNarrow(path); }),
        1);

    System::IniFile ini;
    Edit::ProjectFile::readIniFile(ini, path, false, "test");
    EXPECT_EQ(ini.getSection("Preset").find("target").toString(L""), L"self");
    EXPECT_EQ(ini.getSection("Effect.0").find("effect.name").toString(L""), L"図形");
    EXPECT_EQ(ini.getSection("Effect.1").find("effect.name").toString(L""), L"標準描画");
    // find() falls back to the given default, so an empty text here means the excluded key was not
    // written. Y, which kept save set, still has its value.
    EXPECT_TRUE(ini.getSection("Effect.1").find("X").toString(L"").empty());
    EXPECT_EQ(ini.getSection("Effect.1").find("Y").toString(L""), L"0.00");
    // The filter is outside the self range, so no third section may appear.
    EXPECT_TRUE(ini.getSection("Effect.2").empty());

    // Moves the cleared save flags into the effect's define, from where the next buildTargetList
    // picks them up again. Only X of the output may come back as 0; its other items must still be
    // 1.
    EffectPresetManager::storePresetExclude(targets);
    EXPECT_EQ(Effect::EffectDefine::find(L"標準描画").presetExclude.get(), L"X");
    const auto again = EffectPresetManager::buildTargetList(effects, *effects[0]);
    for (const auto& item : again.findTarget(L"標準描画")->items)
        EXPECT_EQ(item.save, item.name == L"X" ? 0 : 1) << System::toNarrow(item.name);
    // The define is looked up by name and does not belong to the test's object, so the exclusion
    // is cleared by hand to keep X in presets saved by other tests.
    Effect::EffectDefine::find(L"標準描画").presetExclude = L"";
}

// An all preset starts at the chosen filter, and its sections are numbered from there: effects[2]
// becomes Effect.0 and effects[3] becomes Effect.1. The input and output in front of it are left
// out.
TEST_F(EffectPresetTest, AllPresetOfAFilterHoldsTheEffectsAfterIt)
{
    auto object = add(0, 0, 9);
    Edit::EffectManager(*object).setEffectByName(L"透明度");
    Edit::EffectManager(*object).setEffectByName(L"回転");
    const auto& effects = object->effects;
    const auto targets = EffectPresetManager::buildTargetList(effects, *effects[2]);
    const std::wstring path = presets.makePresetPath(*effects[2], L"chain", L"G");
    EffectPresetManager::saveEffectPresetFile(path, effects, *effects[2], true, targets);
    System::IniFile ini;
    Edit::ProjectFile::readIniFile(ini, path, false, "test");
    EXPECT_EQ(ini.getSection("Preset").find("target").toString(L""), L"all");
    EXPECT_EQ(ini.getSection("Effect.0").find("effect.name").toString(L""), L"透明度");
    EXPECT_EQ(ini.getSection("Effect.1").find("effect.name").toString(L""), L"回転");
    // The file is named after the effect it starts from, so it is listed under 透明度 although it
    // also holds 回転.
    ASSERT_EQ(presets.getPresetList(*effects[2]).size(), 1u);
    EXPECT_EQ(presets.getPresetList(*effects[2]).front().group, L"G");
}

TEST_F(EffectPresetTest, NamesThatLeaveTheFolderAreRefused)
{
    auto object = add(0, 0, 9);
    // Pairs of name and group. Parent steps, both kinds of slash and an empty name are refused,
    // and the group is checked as strictly as the name. An empty group is valid and means
    // ungrouped.
    for (const auto& [name, group] : std::vector<std::pair<std::wstring, std::wstring>> {
             { L"../x", L"" }, { L"a/b", L"" }, { L"", L"" }, { L"ok", L"../up" }, { L"ok", L"g\\h" } }) {
        SCOPED_TRACE(System::toNarrow(name + L"|" + group));
        EXPECT_THROW(presets.makePresetPath(*object->effects[0], name, group), System::Exception);
    }
}

} // namespace

namespace {

// Adds helpers for round trips: set an item, save the object's current state as a preset, change
// the item, then load the preset and compare. Effects are addressed by index and items by name.
class EffectPresetApplyTest : public EffectPresetTest {
public:
    // A preset of the object's effect at index, written with every item included.
    std::wstring savePreset(const std::shared_ptr<Edit::Object>& object, size_t index, bool all, const wchar_t* name)
    {
        // The fresh target list takes its save flags from the defines, so every item is included
        // only while presetExclude is empty for these effects.
        const auto targets = EffectPresetManager::buildTargetList(object->effects, *object->effects[index]);
        const std::wstring path = presets.makePresetPath(*object->effects[index], name, L"");
        EffectPresetManager::saveEffectPresetFile(path, object->effects, *object->effects[index], all, targets);
        return path;
    }
    static std::string item(const std::shared_ptr<Edit::Object>& object, size_t effect, const wchar_t* name)
    {
        for (const auto* entry : object->effects.at(effect)->items)
            if (entry->name == name)
                return entry->toString();
        // Gives absent items a recognisable text that a test can compare against. A bad effect
        // index throws from at() instead.
        return "missing";
    }
    // Writes the item directly instead of through command(), so call it before taking the snapshot
    // that an undo is compared with. An unknown name changes nothing.
    static void setItem(
        const std::shared_ptr<Edit::Object>& object, size_t effect, const wchar_t* name, const char* text)
    {
        for (auto* entry : object->effects.at(effect)->items)
            if (entry->name == name)
                entry->fromString(text);
    }
};

TEST_F(EffectPresetApplyTest, SelfPresetGoesToTheObjectAndTheSameEffectOfTheSelection)
{
    three();
    setItem(a, 1, L"X", "40");
    const std::wstring path = savePreset(a, 1, false, L"moved");
    // Put back to 0 after saving, so the 40 expected below can only come from the preset.
    setItem(a, 1, L"X", "0");
    // The object c stays unselected and serves as the control: it has the same effect at index 1
    // but must keep 0.00.
    select({ a, b });
    const std::string before = serialise();
    command().loadMultiEffectPresetFile(path, a, a->effects[1]);
    EXPECT_EQ(item(a, 1, L"X"), "40.00");
    EXPECT_EQ(item(b, 1, L"X"), "40.00");
    EXPECT_EQ(item(c, 1, L"X"), "0.00");
    const std::string after = serialise();
    // One undo has to restore both objects, so the whole selection must be changed as a single
    // step.
    undo->undo(*service);
    expectSame(serialise(), before, "after undo");
    undo->redo(*service);
    expectSame(serialise(), after, "after redo");
}

TEST_F(EffectPresetApplyTest, AllPresetOfAFilterReplacesTheEffectsAfterIt)
{
    three();
    Edit::EffectManager(*a).setEffectByName(L"透明度");
    Edit::EffectManager(*a).setEffectByName(L"回転");
    // The preset holds two effects, 透明度 and 回転.
    const std::wstring path = savePreset(a, 2, true, L"chain");
    Edit::EffectManager(*b).setEffectByName(L"透明度");
    Edit::EffectManager(*b).setEffectByName(L"拡大率");
    Edit::EffectManager(*b).setEffectByName(L"領域拡張");
    // b has three filters from index 2 on. All of them are replaced by the preset's two, so five
    // effects become four and nothing of the old chain remains behind the new one.
    command().loadMultiEffectPresetFile(path, b, b->effects[2]);
    std::vector<std::wstring> names;
    for (const auto& effect : b->effects)
        names.emplace_back(effect->name);
    EXPECT_EQ(names, (std::vector<std::wstring> { L"図形", L"標準描画", L"透明度", L"回転" }));
}

TEST_F(EffectPresetApplyTest, ItemsTheEffectDoesNotHaveAreSkippedAndTheOthersRead)
{
    three();
    Edit::EffectManager(*a).setEffectByName(L"透明度");
    // The unknown key stands before the valid one, so reading 透明度 as 30.00 proves that loading
    // goes on past it.
    const std::wstring path = System::toWide(folder.write("unknown.preset",
        "[Preset]\r\ntarget=self\r\n[Effect.0]\r\neffect.name=透明度\r\nno such item=5\r\n透明度=30\r\n"));
    RecordingErrors ui;
    service->setUi(&ui);
    const std::string before = serialise();
    command().loadMultiEffectPresetFile(path, a, a->effects[2]);
    // The recorder is a local object, so the service must let go of it before the test ends.
    service->setUi(nullptr);
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(item(a, 2, L"透明度"), "30.00");
    EXPECT_EQ(item(a, 2, L"no such item"), "missing");
    const std::string after = serialise();
    undo->undo(*service);
    expectSame(serialise(), before, "after undo");
    undo->redo(*service);
    expectSame(serialise(), after, "after redo");
}

TEST_F(EffectPresetApplyTest, BadPresetsAreReportedAndLeaveTheProjectAsItWas)
{
    three();
    Edit::EffectManager(*a).setEffectByName(L"透明度");
    // A well-formed preset, but of a different effect than the one it is loaded onto. It is made
    // before the snapshots, because adding the filter changes c.
    const std::wstring rotation = [&] {
        Edit::EffectManager(*c).setEffectByName(L"回転");
        return savePreset(c, 2, false, L"rotation");
    }();
    // Each text breaks one thing: no target, an unknown target value, and an effect section
    // without effect.name.
    const std::string texts[] = {
        "[Effect.0]\r\neffect.name=透明度\r\n",
        "[Preset]\r\ntarget=some\r\n[Effect.0]\r\neffect.name=透明度\r\n",
        "[Preset]\r\ntarget=self\r\n[Effect.0]\r\n透明度=50\r\n",
    };
    std::vector<std::wstring> paths { rotation };
    for (size_t i = 0; i < std::size(texts); ++i)
        paths.push_back(System::toWide(folder.write("bad" + std::to_string(i) + ".preset", texts[i])));
    // This path is only named, never written, to cover a file that cannot be read.
    paths.push_back(System::toWide(folder.file("missing.preset")));
    RecordingErrors ui;
    service->setUi(&ui);
    for (const auto& path : paths) {
        SCOPED_TRACE(System::toNarrow(path));
        // Cleared for each path, since the comparison below expects exactly one message per failed
        // load.
        ui.errors.clear();
        const std::string before = serialise();
        command().loadMultiEffectPresetFile(path, a, a->effects[2]);
        EXPECT_EQ(ui.errors, (std::vector<std::wstring> { L"プリセットの読み込みに失敗しました" }));
        EXPECT_EQ(serialise(), before);
    }
    service->setUi(nullptr);
}

} // namespace

namespace {

// Stands in for the preset dialogs. It plays back prepared answers in order, acts as cancelled
// once they run out, and records what it was shown for the test to check.
class ScriptedPresetDialogs : public Effect::PresetDialogs {
public:
    bool editPreset(const std::wstring& title, const std::vector<std::wstring>&, Values& values,
        Effect::EffectPresetTargetList& targets) override
    {
        titles.push_back(title);
        // Recorded before values is overwritten, so it holds the name the dialog was opened with
        // and not the one answered.
        shownNames.push_back(values.name);
        if (answers.empty())
            return false;
        values = answers.front();
        answers.erase(answers.begin());
        // Clears X in the first target only, and only when an answer is given; a cancelled call
        // returns earlier and leaves the targets alone.
        if (excludeX)
            for (auto& item : targets.entries.front().items)
                if (item.name == L"X")
                    item.save = 0;
        return true;
    }
    bool askOkCancel(const std::wstring& text) override
    {
        questions.push_back(text);
        return overwrite;
    }
    void showError(const std::wstring& text) override { errors.push_back(text); }

    std::vector<Values> answers;
    // False by default, so a question about an existing preset is declined unless a test sets it.
    bool overwrite = false;
    bool excludeX = false;
    std::vector<std::wstring> titles;
    std::vector<std::wstring> shownNames;
    std::vector<std::wstring> questions;
    std::vector<std::wstring> errors;
};

TEST_F(EffectPresetTest, CreatingAPresetAsksAgainForABadOrTakenName)
{
    auto object = add(0, 0, 9);
    const auto& output = *object->effects[1];
    ScriptedPresetDialogs dialogs;
    // The first answer is refused with an error and the dialog is shown again; the second answer
    // is then accepted and written.
    dialogs.answers = { { L"../up", L"", false }, { L"mine", L"G", false } };
    EXPECT_TRUE(presets.createPreset(object->effects, output, false, dialogs));
    EXPECT_EQ(dialogs.errors, (std::vector<std::wstring> { L"使用できない文字が含まれています" }));
    EXPECT_EQ(dialogs.titles.front(), L"プリセットを作成 - 標準描画");
    EXPECT_TRUE(std::filesystem::exists(System::toNarrow(presetFolder + L"/標準描画.G.mine.preset")));

    // The same name again: declined, the dialog shows it again, then cancelled.
    dialogs = {};
    dialogs.answers = { { L"mine", L"G", false } };
    dialogs.excludeX = true;
    EXPECT_FALSE(presets.createPreset(object->effects, output, false, dialogs));
    EXPECT_EQ(dialogs.questions, (std::vector<std::wstring> { L"同名のプリセットが存在しています\n変更しますか？" }));
    // The last showing comes after the declined overwrite and must be filled with the name entered
    // before.
    EXPECT_EQ(dialogs.shownNames.back(), L"mine");
    // Cancelling still remembers the items left out.
    EXPECT_EQ(Effect::EffectDefine::find(L"標準描画").presetExclude.get(), L"X");
    Effect::EffectDefine::find(L"標準描画").presetExclude = L"";
}

} // namespace

namespace {

// The popup of the transparency filter of A over presets on disk: the rows are the
// listing's shapes (groups first met in file order, ungrouped before and after them,
// none at all) and the menu each gives; the apply and create actions run for real.
TEST_F(EffectPresetApplyTest, PresetMenuListsGroupsThenPresetsThenTheCreateItem)
{
    using Kind = Edit::PresetMenu::Item::Kind;
    struct Case {
        const char* name;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> presets; // {group, name}
        std::vector<std::wstring> menu; // "kind|submenu|label"
    };
    const std::wstring create = L"現在の設定でプリセットを作成";
    // Submenus come first, then the presets in file name order, then a separator and the create
    // item. With no presets the separator is dropped as well. In the last row, G and H lead
    // although A is the first file.
    const std::vector<Case> cases {
        { "no presets", {}, { L"c||" + create } },
        { "ungrouped only", { { L"", L"B" }, { L"", L"A" } }, { L"c||A", L"c||B", L"s||", L"c||" + create } },
        { "groups above the ungrouped",
            { { L"", L"A" }, { L"H", L"C" }, { L"G", L"B" }, { L"G", L"D" }, { L"", L"Z" } },
            { L"m||G", L"m||H", L"c||A", L"c|G|B", L"c|G|D", L"c|H|C", L"c||Z", L"s||", L"c||" + create } },
    };
    // Flattens a menu for comparison: "c|G|B" is the command B inside submenu G, and "m||G" is the
    // submenu itself.
    const auto shown = [](const std::vector<Edit::PresetMenu::Item>& items) {
        std::vector<std::wstring> result;
        for (const auto& item : items)
            result.push_back(std::wstring(item.kind == Kind::submenu ? L"m"
                                     : item.kind == Kind::command    ? L"c"
                                                                     : L"s")
                + L"|" + item.submenu + L"|" + item.label);
        return result;
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        reset();
        // Presets are found on disk, so files from the previous row would show up in this row's
        // menu.
        std::filesystem::remove_all(System::toNarrow(presetFolder));
        std::filesystem::create_directories(System::toNarrow(presetFolder));
        three();
        Edit::EffectManager(*a).setEffectByName(L"透明度");
        const auto targets = EffectPresetManager::buildTargetList(a->effects, *a->effects[2]);
        // Saved in the order of the row, which is deliberately not sorted: B is written before A,
        // yet the menu lists A first.
        for (const auto& [group, name] : row.presets)
            EffectPresetManager::saveEffectPresetFile(
                presets.makePresetPath(*a->effects[2], name, group), a->effects, *a->effects[2], false, targets);
        ScriptedPresetDialogs dialogs;
        EXPECT_EQ(shown(Edit::PresetMenu::addPresetMenuItems(command(), presets, a, a->effects[2], false, dialogs)),
            row.menu);
    }

    // Apply: the grouped preset "G/B" holds 透明度 = 75 and goes to A as one undo step.
    setItem(a, 2, L"透明度", "75");
    // Continues with the objects and files of the last row and replaces its G/B preset. Saving
    // directly overwrites without asking.
    EffectPresetManager::saveEffectPresetFile(presets.makePresetPath(*a->effects[2], L"B", L"G"), a->effects,
        *a->effects[2], false, EffectPresetManager::buildTargetList(a->effects, *a->effects[2]));
    setItem(a, 2, L"透明度", "0");
    ScriptedPresetDialogs dialogs;
    auto items = Edit::PresetMenu::addPresetMenuItems(command(), presets, a, a->effects[2], false, dialogs);
    const std::string before = serialise();
    // Index 3 follows from the last row's menu: G, H, A, then B of group G.
    items[3].action();
    EXPECT_EQ(item(a, 2, L"透明度"), "75.00");
    const std::string after = serialise();
    undo->undo(*service);
    expectSame(serialise(), before, "after undo");
    undo->redo(*service);
    expectSame(serialise(), after, "after redo");

    // Create: the dialog's answer is written and the new preset is listed next time.
    dialogs.answers = { { L"new", L"", true } };
    items.back().action();
    ASSERT_EQ(dialogs.titles.size(), 1u);
    EXPECT_EQ(dialogs.titles.front(), L"プリセットを作成 - 透明度");
    System::IniFile ini;
    Edit::ProjectFile::readIniFile(ini, presets.makePresetPath(*a->effects[2], L"new", L""), false, "test");
    // The menu was built for a self preset, but the true in the dialog's answer decides what is
    // written.
    EXPECT_EQ(ini.getSection("Preset").find("target").toString(L""), L"all");
    EXPECT_EQ(shown(Edit::PresetMenu::addPresetMenuItems(command(), presets, a, a->effects[2], false, dialogs)),
        (std::vector<std::wstring> {
            L"m||G", L"m||H", L"c||A", L"c|G|B", L"c|G|D", L"c|H|C", L"c||Z", L"c||new", L"s||", L"c||" + create }));
}

} // namespace

namespace {

TEST_F(EffectPresetApplyTest, PresetMenuAndDialogTitleSpeakTheActiveLanguage)
{
    // The language file and the setting have to be in place before the service is created below.
    TestSupport::writeLanguageFile("English.vtl2",
        "[Menu]\n現在の設定でプリセットを作成=Create from these settings\n"
        "[Dialog]\nプリセットを作成=Create preset\n");
    Setting::SettingService::getMainStore().getValue("Translate", "Language").text = "English";
    System::Singleton<Translate::TranslateService>::Hold translate;
    ASSERT_TRUE(Translate::TranslateService::isActive());
    auto object = add(0, 0, 9);
    ScriptedPresetDialogs dialogs;
    const auto items
        = Edit::PresetMenu::addPresetMenuItems(command(), presets, object, object->effects[1], false, dialogs);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().label, L"Create from these settings");
    // No answers are scripted, so the dialog records its title and cancels, and no preset is
    // written.
    items.front().action();
    ASSERT_EQ(dialogs.titles.size(), 1u);
    // Finding the text at position 0 checks only the translated start of the title, leaving the
    // effect name after it open.
    EXPECT_EQ(dialogs.titles.front().rfind(L"Create preset - ", 0), 0u) << System::toNarrow(dialogs.titles.front());
}

} // namespace
