// The effect, movement, cache, view and alias commands on a project of real effects:
// done, undone to the same file bytes and redone; the cache clearing runs outside code
// only once the edit lock is free; alias names cannot leave the alias folder.
#include <filesystem>
#include <utility>

#include "EditCommandSupport.h"
#include "edit/AliasFile.h"
#include "edit/EditServiceUi.h"
#include "edit/Group.h"
#include "edit/ReadSection.h"
#include "effect/define/EffectDefine.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/item/EffectItemRef.h"
#include "effect/movement/MovementList.h"
#include "effect/output/BasicOutput.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "support/LogCapture.h"

namespace {

using Edit::EditCommand;
using EditCommandTest::Fixture;
using EditCommandEffectTest = Fixture;

// Compares the text of the names, since two equal wide literals need not share an address. The
// result is borrowed from the built-in list and is null when no name matches. The rows below later
// compare these pointers to tell whether two items share a movement.
const Effect::MovementBase* movementNamed(const wchar_t* name)
{
    for (const auto& movement : Effect::MovementList::builtins())
        if (std::wstring(movement->name) == name)
            return movement.get();
    return nullptr;
}

// Expects the chain order of a media object: input at 0, output at 1, added filters from 2 on. A
// shorter chain makes at() throw and another effect type makes the reference cast throw
// std::bad_cast, so a wrong set-up fails the test instead of yielding a null.
Effect::BasicOutput& outputOf(const std::shared_ptr<Edit::Object>& object)
{
    return dynamic_cast<Effect::BasicOutput&>(*object->effects.at(1));
}

// Keeps the chain order, so comparing with a list checks the position and the number of effects as
// well as their names.
std::vector<std::wstring> effectNames(const std::shared_ptr<Edit::Object>& object)
{
    std::vector<std::wstring> names;
    for (const auto& effect : object->effects)
        names.emplace_back(effect->name);
    return names;
}

// Each row gives a name, a set-up, one command and a check of the state the command leaves. The
// set-up assigns the flags and movements directly, so the command is the step under test.
TEST_F(EditCommandEffectTest, EffectAndMovementCommands)
{
    using Names = std::vector<std::wstring>;
    runRows({
        { "replace a filter on the object and the same filter of two selected others",
            [](auto& t) {
                // The layout strings further down show what this makes: a on layer 0 at frames
                // 0-29, b on layer 0 at 40-59 and c on layer 1 at 0-9, both ends included.
                t.three();
                for (const auto& o : { t.a, t.b, t.c })
                    Edit::EffectManager(*o).setEffectByName(L"透明度");
                // The command is handed only a and its filter at index 2, so b and c can change
                // only through the selection.
                t.select({ t.a, t.b, t.c });
            },
            [](auto& t, EditCommand& e) { e.setEffect(t.a, L"回転", t.a->effects.at(2), true); },
            [](auto& t) {
                // Three names, not four: the new filter took index 2 instead of joining the end of
                // the chain.
                for (const auto& o : { t.a, t.b, t.c })
                    EXPECT_EQ(effectNames(o), (Names { L"図形", L"標準描画", L"回転" }));
            } },
        { "add a filter only to selected objects with the same input",
            [](auto& t) {
                t.three();
                // From here t.b is an image object. It is selected with the two figures, and its
                // different input is the only thing that should keep the filter away from it.
                t.b = t.add(2, 0, 9, L"画像ファイル");
                t.select({ t.a, t.b, t.c });
            },
            [](auto& t, EditCommand& e) { e.setEffect(t.a, L"透明度", nullptr, false); },
            [](auto& t) {
                EXPECT_EQ(effectNames(t.a), (Names { L"図形", L"標準描画", L"透明度" }));
                EXPECT_EQ(effectNames(t.c), (Names { L"図形", L"標準描画", L"透明度" }));
                EXPECT_EQ(effectNames(t.b), (Names { L"画像ファイル", L"標準描画" }));
            } },
        { "remove an effect",
            [](auto& t) {
                t.three();
                Edit::EffectManager(*t.a).setEffectByName(L"透明度");
            },
            [](auto& t, EditCommand& e) { e.removeEffect(t.a, t.a->effects.at(2)); },
            [](auto& t) {
                EXPECT_EQ(effectNames(t.a), (Names { L"図形", L"標準描画" }));
            } },
        { "disable a filter object switches off all its effects",
            [](auto& t) {
                // An object made from a filter has that filter at index 0 and no input or output
                // effect, so the second filter lands at index 1.
                t.a = t.add(0, 0, 9, L"透明度");
                Edit::EffectManager(*t.a).setEffectByName(L"回転");
            },
            [](auto& t, EditCommand& e) { e.setEnableObject({ t.a }, false); },
            [](auto& t) {
                // Contrast the next row: a media object is switched off through its input alone,
                // while here each filter must carry the flag itself.
                for (const auto& effect : t.a->effects)
                    EXPECT_EQ(effect->disable, 1);
            } },
        { "disable a media object switches off its input only", [](auto& t) { t.three(); },
            [](auto& t, EditCommand& e) { e.setEnableObject({ t.a }, false); },
            [](auto& t) {
                EXPECT_EQ(t.a->effects.at(0)->disable, 1);
                // The output keeps its own flag, so switching the object off does not spread along
                // the chain.
                EXPECT_EQ(t.a->effects.at(1)->disable, 0);
            } },
        { "lock with Ctrl held on an object outside the targets locks it alone",
            [](auto& t) {
                t.three();
                t.select({ t.b, t.c });
                // Stands for the key being held. Without it the lock would be free to go to the
                // selected b and c.
                t.dialogs.ctrl = true;
            },
            [](auto& t, EditCommand& e) { e.setLockSelectedObject(t.a, true); },
            [](auto& t) {
                // a is locked although it is not selected, and b stays unlocked although it is.
                EXPECT_EQ(t.a->effects.at(0)->displayLock, 1);
                EXPECT_EQ(t.b->effects.at(0)->displayLock, 0);
            } },
        { "enable with Ctrl held on a target changes every target",
            [](auto& t) {
                t.three();
                // All three start switched off, so a still reading 1 afterwards proves the command
                // left it alone, while b and c reading 0 proves it reached both.
                for (const auto& o : { t.a, t.b, t.c })
                    o->effects.front()->disable = 1;
                t.select({ t.b, t.c });
                t.dialogs.ctrl = true;
            },
            [](auto& t, EditCommand& e) { e.setEnableSelectedObject(t.b, true); },
            [](auto& t) {
                EXPECT_EQ(t.a->effects.at(0)->disable, 1);
                EXPECT_EQ(t.b->effects.at(0)->disable, 0);
                EXPECT_EQ(t.c->effects.at(0)->disable, 0);
            } },
        { "movement settings entered in the dialog go to the whole active group",
            [](auto& t) {
                t.three();
                auto& output = outputOf(t.a);
                // x, y and z share one movement and the group is left in its initial state. The
                // dialog is then opened from x alone, so any change in y and z has to come through
                // the group.
                for (auto* item : { &output.x, &output.y, &output.z })
                    item->movement = movementNamed(L"ランダム移動");
                // The value the dialog will hand back. It differs from the 15 it is opened with,
                // so the check can tell a stored answer from an untouched default.
                t.dialogs.movementAnswer = std::vector<double> { 7 };
            },
            [](auto& t, EditCommand& e) { e.showMovementSettingDialog(t.a, outputOf(t.a).x); },
            [](auto& t) {
                EXPECT_EQ(t.dialogs.titles.back(), L"ランダム移動");
                // What the dialog was offered, before the answer of 7 replaced it.
                EXPECT_EQ(t.dialogs.movementValues, (std::vector<double> { 15.0 }));
                auto& output = outputOf(t.a);
                for (auto* item : { &output.x, &output.y, &output.z })
                    EXPECT_EQ(item->movementParams.at(0), 7.0);
            } },
        { "turning a movement group on copies the clicked item's movement",
            [](auto& t) {
                t.three();
                auto& output = outputOf(t.a);
                // With the group off, x can hold a movement that y and z lack, which is the state
                // the switch has to even out.
                output.group.active = 0;
                output.x.movement = movementNamed(L"直線移動");
            },
            [](auto& t, EditCommand& e) { e.toggleMovementGroup(t.a, outputOf(t.a).group, outputOf(t.a).x); },
            [](auto& t) {
                auto& output = outputOf(t.a);
                EXPECT_EQ(output.group.active, 1);
                EXPECT_EQ(output.y.movement, output.x.movement);
                EXPECT_EQ(output.z.movement, output.x.movement);
                // A straight movement runs from a start to an end value, so copying only the
                // movement pointer would not be enough: y must hold two values as well.
                EXPECT_EQ(output.y.values.size(), 2u);
            } },
    });
}

// Plug-in handlers and script registration run once the exclusive lock is released, so a
// handler that reads the project takes its read section instead of waiting forever.
TEST_F(EditCommandEffectTest, ClearCacheRunsOutsideCodeWithTheLockReleased)
{
    auto& lock = service->editLock();
    bool emptied = false;
    bool handled = false;
    // Runs while the exclusive lock is held, the opposite of the next hook. The flag stays false
    // if the hook is not called at all, so one check covers both cases.
    service->commandHooks.emptyMediaCaches = [&] { emptied = lock.writerInside(); };
    service->commandHooks.afterCacheCleared = [&] {
        // A failed ASSERT leaves only this lambda, but that is enough: it returns before the read
        // section is asked for, which could otherwise wait for a writer on this same thread.
        // handled then stays false and the check after the command fails too.
        ASSERT_FALSE(lock.writerInside());
        Edit::ReadSection read(*service);
        handled = read.scene() != nullptr;
    };
    // The counter is static and may have been raised by earlier tests, so only the step of one is
    // compared.
    const uint32_t generation = EditCommand::cacheGeneration();
    command().clearCache();
    EXPECT_TRUE(emptied);
    EXPECT_TRUE(handled);
    EXPECT_EQ(EditCommand::cacheGeneration(), generation + 1);
    // Clearing caches is no edit of the project, so it must leave no undo step.
    EXPECT_FALSE(undo->canUndo());
}

// The camera grid is set on and then off, so its 0 at the end shows that a later call overwrites
// the stored option. The other three are set once and must read 1.
TEST_F(EditCommandEffectTest, DisplaySwitchesStoreTheirOptionWithoutUndo)
{
    auto edit = command();
    edit.setGridXY(true);
    edit.setCameraGrid(true);
    edit.setCameraFreeView(true);
    edit.setVisibleClippingObjectView(true);
    edit.setCameraGrid(false);
    const auto& hooks = service->commandHooks;
    EXPECT_EQ(hooks.gridXY.load(), 1);
    EXPECT_EQ(hooks.cameraGrid.load(), 0);
    EXPECT_EQ(hooks.cameraFreeView.load(), 1);
    EXPECT_EQ(hooks.visibleClippingObject.load(), 1);
    EXPECT_FALSE(undo->canUndo());
}

// Answers every question at once, without a window. Each choice is a refusal or a cancel except
// askOkCancel, which follows the overwrite flag, so a command cannot go on past a question unless
// the test allows it.
class RecordingUi : public Edit::EditServiceUi {
public:
    Answer askYesNoCancel(const std::wstring&) override { return Answer::cancel; }
    bool askOkCancel(const std::wstring& text, bool) override
    {
        questions.push_back(text);
        return overwrite;
    }
    std::optional<std::wstring> chooseSaveFile(FileKind, const std::wstring&) override { return std::nullopt; }
    std::optional<std::wstring> chooseOpenFile(FileKind) override { return std::nullopt; }
    std::optional<std::wstring> inputText(const std::wstring&, const std::wstring&) override { return std::nullopt; }
    bool editScene(const std::wstring&, Edit::SceneSettings&) override { return false; }
    // This and postError fill the same list, so an empty list means that neither way of reporting
    // was used.
    void showError(const std::wstring& text) override { shown.push_back(text); }
    void postError(const std::wstring& text) override { shown.push_back(text); }
    void setStatusText(const std::wstring&) override { }
    void showTooltip(const std::wstring&) override { }

    // Declines by default. A test that saves over an existing alias has to set it to true first.
    bool overwrite = false;
    std::vector<std::wstring> questions;
    std::vector<std::wstring> shown;
};

// Sends the alias dialogs' messages to a RecordingUi and notes each refresh of the alias list.
// folderPath is expanded while the fixture is being constructed, before SetUp, so the meaning of
// %Alias% must be settled by then.
class EditCommandAliasTest : public Fixture {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        service->setUi(&ui);
        std::filesystem::create_directories(System::toNarrow(folderPath));
        // Only the alias name is kept. The tests read the list as a sign that a save went through
        // to its end.
        service->commandHooks.refreshAliases
            = [this](const std::wstring& name, const std::wstring&) { refreshed.push_back(name); };
    }
    // The spelling matters as well as the place: the log test compares this exact string,
    // separator included, with the path the command writes.
    std::wstring aliasPath(const std::wstring& name) const { return folderPath + L"/" + name; }

    RecordingUi ui;
    std::wstring folderPath = System::FileName::expanded(L"%Alias%");
    std::vector<std::wstring> refreshed;
};

// a and c share a group and b stands between them without one, so the file has to keep the
// membership of each object and not one group for all.
TEST_F(EditCommandAliasTest, SavedObjectsComeBackAsOneUndoStep)
{
    three();
    auto group = std::make_shared<Edit::Group>();
    a->joinGroup(group);
    c->joinGroup(group);
    select({ a, b, c });
    dialogs.aliasAnswers = { L"three" };
    command().saveObjectAlias();
    ASSERT_EQ(refreshed, (std::vector<std::wstring> { L"three" }));
    System::IniFile ini;
    Edit::ProjectFile::readIniFile(ini, aliasPath(L"three.object"), false, "test");
    // Several objects are stored in sections numbered from 0, here a, b and c in turn. A single
    // object goes into a section called Object instead, as the overwrite test shows.
    EXPECT_EQ(ini.getSection("0").find("group").toString(L""), L"1");
    EXPECT_TRUE(ini.getSection("1").find("group").toString(L"").empty());
    EXPECT_EQ(ini.getSection("2").find("layer").toString(L""), L"1");

    // The selection is dropped before the first snapshot, so that the snapshots differ only by
    // what loading does.
    service->clearSelection(false);
    const std::string before = serialise(true);
    command().loadObjectAlias(aliasPath(L"three.object"), 3, 0);
    EXPECT_TRUE(ui.shown.empty());
    // Loading at layer 3, frame 0 shifts the layers and keeps the frames: layers 0, 0 and 1 become
    // 3, 3 and 4. The first three entries are the originals, still in place.
    EXPECT_EQ(layout(), "0:0-29 0:40-59 1:0-9 3:0-29 3:40-59 4:0-9");
    const std::string after = serialise(true);
    // A single undo has to take away all three loaded objects.
    undo->undo(*service);
    expectSame(serialise(true), before, "after undo");
    undo->redo(*service);
    expectSame(serialise(true), after, "after redo");
}

TEST_F(EditCommandAliasTest, AliasWithoutFramesTakesTheDefaultLength)
{
    three();
    dialogs.aliasAnswers = { L"whole" };
    command().saveFocusObjectAlias(b);
    command().loadObjectAlias(aliasPath(L"whole.object"), 5, 100);
    ASSERT_TRUE(ui.shown.empty()) << System::toNarrow(ui.shown.front());
    // Frames 100 to 180 make 81 frames, while b itself has only 20 (40 to 59). The length
    // therefore comes from the default and not from the saved object.
    EXPECT_EQ(layout(), "0:0-29 0:40-59 1:0-9 5:100-180");
    EXPECT_EQ(scene().focusObject, at(5, 100));
}

TEST_F(EditCommandAliasTest, DeclinedOverwriteAsksAgainAndAcceptedOneReplaces)
{
    three();
    select({ a });
    dialogs.aliasAnswers = { L"one" };
    command().saveObjectAlias();
    select({ b });
    // One answer for each time the dialog opens: both are declined at the overwrite question, and
    // with the answers used up the third dialog counts as cancelled.
    dialogs.aliasAnswers = { L"one", L"one" };
    ui.overwrite = false;
    command().saveObjectAlias(); // declined, then the dialog shows "one" again and is cancelled
    EXPECT_EQ(dialogs.shownAliasNames.back(), L"one");
    // Both questions come from the second save. The first save met no existing file and asked
    // nothing.
    EXPECT_EQ(ui.questions.size(), 2u);
    ui.overwrite = true;
    service->clearSelection(false);
    select({ b });
    dialogs.aliasAnswers = { L"one" };
    command().saveObjectAlias();
    System::IniFile ini;
    Edit::ProjectFile::readIniFile(ini, aliasPath(L"one.object"), false, "test");
    // The range of b. Had the file of the first save survived, this would read 0,29.
    EXPECT_EQ(ini.getSection("Object").find("frame").toString(L""), L"40,59");
}

TEST_F(EditCommandAliasTest, NamesThatLeaveTheFolderAreRefused)
{
    three();
    select({ a });
    for (const wchar_t* name : { L"../escape", L"a/b", L"..", L"" }) {
        SCOPED_TRACE(System::toNarrow(name));
        // Emptied on each round, so every name must produce exactly one message of its own.
        ui.shown.clear();
        dialogs.aliasAnswers = { name };
        command().saveObjectAlias();
        EXPECT_EQ(ui.shown, (std::vector<std::wstring> { L"使用できない文字が含まれています" }));
    }
    // A name that steps to the parent would put its file beside the alias folder, so that is where
    // to look for it.
    EXPECT_FALSE(std::filesystem::exists(System::toNarrow(folderPath + L"/../escape.object")));
    EXPECT_TRUE(refreshed.empty());
}

TEST_F(EditCommandAliasTest, EffectAliasReplacesTheTarget)
{
    three();
    Edit::EffectManager(*a).setEffectByName(L"回転");
    dialogs.aliasAnswers = { L"spin" };
    command().saveEffectAlias(a->effects.at(2));
    Edit::EffectManager(*b).setEffectByName(L"透明度");
    // Taken after b got its own filter, so the undo has to bring 透明度 back and not merely remove
    // 回転.
    const std::string before = serialise();
    command().loadEffectAlias(b, aliasPath(L"spin.effect"), b->effects.at(2), true);
    EXPECT_EQ(effectNames(b), (std::vector<std::wstring> { L"図形", L"標準描画", L"回転" }));
    undo->undo(*service);
    expectSame(serialise(), before, "after undo");
}

// Each save names its file once in the log, and the dialog's subtitle speaks the active
// language as the rest of its title does.
TEST_F(EditCommandAliasTest, EachSaveLogsItsFileOnceUnderASubtitleOfTheActiveLanguage)
{
    TestSupport::writeLanguageFile("English.vtl2", "[Dialog]\nオブジェクト=Object\n全体=Whole\n");
    // The language file and this setting come before the service is created on the next line, so
    // that it starts with English already chosen.
    Setting::SettingService::getMainStore().getValue("Translate", "Language").text = "English";
    System::Singleton<Translate::TranslateService>::Hold translate;
    // Stops here if no translation is active, since the subtitles expected below would then be
    // compared with the wrong language.
    ASSERT_TRUE(Translate::TranslateService::isActive());
    three();
    Edit::EffectManager(*a).setEffectByName(L"回転");
    // save is run later, inside the loop, whereas subtitle is worked out when the table is built.
    // The translation and the filter on a must both exist before that, as the last row asks the
    // filter for its display name.
    struct Case {
        const wchar_t* name;
        std::function<void()> save;
        std::wstring file;
        std::wstring subtitle;
    };
    const Case cases[] = {
        { L"objects",
            [&] {
                select({ a, b });
                command().saveObjectAlias();
            },
            L"objects.object", L"Object" },
        { L"whole", [&] { command().saveFocusObjectAlias(b); }, L"whole.object", L"Whole" },
        { L"spin", [&] { command().saveEffectAlias(a->effects.at(2)); }, L"spin.effect",
            a->effects.at(2)->getDisplayName() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.name));
        dialogs.titles.clear();
        dialogs.aliasAnswers = { c.name };
        // Made anew for each case just before the save, so the lines of an earlier save are not
        // counted.
        TestSupport::LogCapture log;
        c.save();
        EXPECT_EQ(dialogs.titles, std::vector<std::wstring> { c.subtitle });
        const std::string named = "saveFile : " + System::toNarrow(aliasPath(c.file));
        const auto lines = log.lines();
        // The whole line must match and the count must be exactly one, which catches a missing
        // entry as well as one written by two layers of the save.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.text == named; }), 1);
        EXPECT_TRUE(std::filesystem::exists(System::toNarrow(aliasPath(c.file))));
    }
    EXPECT_TRUE(ui.shown.empty());
}

// The failure must be reported once and leave the project's serialised form exactly as it was.
TEST_F(EditCommandAliasTest, UnreadableAliasIsReportedAndChangesNothing)
{
    three();
    const std::string before = serialise();
    command().loadObjectAlias(aliasPath(L"missing.object"), 0, 0);
    EXPECT_EQ(ui.shown, (std::vector<std::wstring> { L"エイリアスの読み込みに失敗しました" }));
    EXPECT_EQ(serialise(), before);
}

} // namespace

namespace {

// Replaces the lookups on media files with answers chosen by extension, so the paths in these
// tests need not exist. An svg has an input effect but no media information, while mp4 and wav
// have both.
class MediaSceneTest : public Fixture {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        service->setUi(&ui);
        auto& hooks = service->commandHooks;
        hooks.inputEffectNameForFile = [](const std::wstring& file) -> std::wstring {
            const auto extension = System::FileName::getExtension(file);
            return extension == L"svg" ? L"画像ファイル"
                : extension == L"mp4"  ? L"動画ファイル"
                : extension == L"wav"  ? L"音声ファイル"
                                       : L"";
        };
        hooks.openMediaFile = [](const std::wstring& file) -> std::optional<Edit::MediaFileInfo> {
            // These numbers come back in the scene checks: 640 by 360, video rate 25 and audio
            // rate 48000.
            if (System::FileName::getExtension(file) == L"mp4")
                return Edit::MediaFileInfo { true, 640, 360, 25, 1, true, 48000 };
            // Sound only, with the picture fields at zero. Copying them into a scene would give it
            // no size, which the audio test guards against.
            if (System::FileName::getExtension(file) == L"wav")
                return Edit::MediaFileInfo { false, 0, 0, 0, 0, true, 22050 };
            return std::nullopt;
        };
    }
    EditCommandTest::RecordingErrors ui;
};

TEST_F(MediaSceneTest, SvgFileMakesASceneWithOneObjectForIt)
{
    // Accepts the scene dialog. The next test leaves this unset and so covers the cancelled case.
    ui.acceptScene = true;
    EXPECT_TRUE(command().createSceneFromMediaFile(L"/media/logo.mark.svg", 0));
    ASSERT_EQ(ui.shownScenes.size(), 1u);
    const auto& shown = ui.shownScenes.front();
    // Only the last extension is dropped, so a dot inside the name survives.
    EXPECT_EQ(shown.name, L"logo.mark");
    // No media information is available for an svg, so the size and the rate of 1 / 1 offered in
    // the dialog are fallbacks and not read from the file.
    EXPECT_EQ(shown.width, 256);
    EXPECT_EQ(shown.height, 256);
    EXPECT_EQ(shown.videoRate, 1);
    EXPECT_EQ(shown.videoScale, 1);
    // The project's first scene has id 0, so another id shows that the new scene has become the
    // current one.
    EXPECT_NE(scene().id, 0);
    EXPECT_EQ(layout(), "0:0-80");
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(MediaSceneTest, CancelledOrUnsupportedFilesMakeNoScene)
{
    // The message names the file and why no input reads it.
    service->commandHooks.whyNoInputForFile = [](const std::wstring& file) { return L"why not " + file; };
    // This file has an input, so it gets as far as the dialog and is cancelled there without an
    // error. The two errors counted below belong to the other two files.
    EXPECT_FALSE(command().createSceneFromMediaFile(L"/media/logo.svg", 0));
    EXPECT_FALSE(command().createSceneFromMediaFile(L"/media/notes.txt", 0));
    EXPECT_FALSE(command().createSceneFromMediaFile(L"/media/broken.png", 0));
    ASSERT_EQ(ui.errors.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a prefix test. What follows
    // [Place] is left open.
    for (const auto& [shown, file] :
        { std::pair { ui.errors[0], L"/media/notes.txt" }, std::pair { ui.errors[1], L"/media/broken.png" } })
        EXPECT_EQ(shown.rfind(L"このファイルには対応していません\n\n[Note]\n" + std::wstring(file) + L"\nwhy not "
                          + file + L"\n\n[Place]\n",
                      0),
            0u)
            << System::toNarrow(shown);
    EXPECT_EQ(scene().id, 0);
    EXPECT_EQ(service->project.scenes.size(), 1u);
}

TEST_F(MediaSceneTest, MovieFileSetsTheSceneAndAudioFileDoesNot)
{
    // The sound file goes first, while the scene still has its initial width of 1920, so a change
    // made by it would show.
    service->updateSceneSetting(L"/media/voice.wav");
    EXPECT_EQ(scene().width, 1920);
    service->updateSceneSetting(L"/media/clip.mp4");
    EXPECT_EQ(scene().width, 640);
    EXPECT_EQ(scene().height, 360);
    EXPECT_EQ(scene().videoRate, 25);
    EXPECT_EQ(scene().audioRate, 48000);
}

} // namespace

namespace {

TEST_F(EditCommandEffectTest, EditTextFocusesTheTextPaneForASingleTextObject)
{
    // What the catalogue and the edit model install at start-up.
    Effect::EffectItemRef::setChainAccess([](const Edit::Object& object) { return object.effects; });
    // This and the chain access are static and outlive the test, so both are reset at the end. The
    // checks between use EXPECT, which carries on after a failure and lets the reset be reached.
    Effect::EffectItemRef::setTextObjectName(Effect::EffectDefine::find(L"テキスト").prototype->name);
    int focused = 0;
    service->commandHooks.focusTextPane = [&] { ++focused; };
    auto text = add(0, 0, 9, L"テキスト");
    auto figure = add(1, 0, 9);
    select({ text, figure });
    command().editObjectText(); // two targets
    EXPECT_EQ(focused, 0);
    // With two targets the command backs out early and keeps the selection, unlike the single
    // figure below, whose selection is cleared even though it has no text.
    EXPECT_EQ(scene().selection.objects.size(), 2u);
    service->clearSelection(false);
    select({ figure });
    command().editObjectText(); // no text item: the selection is cleared all the same
    EXPECT_EQ(focused, 0);
    EXPECT_TRUE(scene().selection.objects.empty());
    select({ text });
    command().editObjectText();
    EXPECT_EQ(focused, 1);
    // Besides calling the hook, the command makes the text object the focused one.
    EXPECT_EQ(scene().focusObject, text);
    Effect::EffectItemRef::setChainAccess({});
    Effect::EffectItemRef::setTextObjectName(nullptr);
}

} // namespace
