// The edit service: loading and saving without losing work, scene operations, cursor moves,
// frame rates, start-up choices, the exit and crash paths, and the automatic backup.
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "EditTestSupport.h"
#include "edit/BackupHistoryProbe.h"
#include "edit/EditService.h"
#include "edit/ProjectFile.h"
#include "edit/SceneMenu.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "support/GuiApplication.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// The backup timer is watched by the main loop.
auto* const guiEnvironment = testing::AddGlobalTestEnvironment(new TestSupport::GuiApplicationEnvironment);

using TestSupport::readFile;
namespace fs = std::filesystem;

// Paths are built as narrow strings, because the file system calls take them, and are widened at
// the service's border, because its interface takes wide strings.
std::wstring wide(const std::string& path) { return System::toWide(path); }

// Answers the service's questions as told and records what it was asked and shown.
class ScriptedUi : public Edit::EditServiceUi {
public:
    // The question is recorded before the scripted answer is returned, so a test can check both
    // how many questions came and what they said. The list grows until the test clears it.
    Answer askYesNoCancel(const std::wstring& text) override
    {
        questions.push_back(text);
        return yesNoCancel;
    }
    // The second argument is ignored, so no test here can tell with which value the service asked.
    bool askOkCancel(const std::wstring& text, bool) override
    {
        questions.push_back(text);
        return ok;
    }
    // The offered path is recorded even when savePath is empty and the dialog counts as dismissed.
    // An empty offeredPaths therefore proves that the service never opened a save dialog.
    std::optional<std::wstring> chooseSaveFile(FileKind, const std::wstring& path) override
    {
        offeredPaths.push_back(path);
        return savePath;
    }
    std::optional<std::wstring> chooseOpenFile(FileKind) override { return openPath; }
    std::optional<std::wstring> inputText(const std::wstring&, const std::wstring&) override { return text; }
    // Without scripted values the settings stay as the service passed them in and the result is
    // false, as when the user leaves the dialog without accepting it.
    bool editScene(const std::wstring&, Edit::SceneSettings& values) override
    {
        if (sceneValues)
            values = *sceneValues;
        return sceneValues.has_value();
    }
    void showError(const std::wstring& text) override { errors.push_back(text); }
    // Posted errors land in the same list as shown ones. The tests check what the user is told and
    // in what order, not by which of the two ways it came.
    void postError(const std::wstring& text) override { errors.push_back(text); }
    void setStatusText(const std::wstring&) override { }
    void showTooltip(const std::wstring& text) override { tooltip = text; }

    // The defaults all refuse: cancel, false and empty optionals. A test that forgets to script an
    // answer sees the service's declined path, not a silent agreement.
    Answer yesNoCancel = Answer::cancel;
    bool ok = false;
    std::optional<std::wstring> savePath;
    std::optional<std::wstring> openPath;
    std::wstring tooltip;
    std::optional<std::wstring> text;
    std::optional<Edit::SceneSettings> sceneValues;
    std::vector<std::wstring> questions;
    std::vector<std::wstring> offeredPaths;
    std::vector<std::wstring> errors;
};

// Gives each test a service working in its own temporary folder, with a scripted user interface
// and an undo service the test can inspect. The flags on EditService are static and outlive a
// test, so they are set back before the first service is built.
class EditServiceTest : public ::testing::Test {
protected:
    EditServiceTest()
    {
        EditTest::installOperations();
        fs::create_directories(appData);
        fs::create_directories(backup);
        Edit::EditService::exceptionFlag = 0;
        Edit::EditService::restartFlag = 0;
        makeService();
    }
    // A test that plays a crash leaves the flag at 1. It is static, so without this reset the
    // tests that follow in the same process, including those without this fixture, would run as if
    // after a crash.
    ~EditServiceTest() override { Edit::EditService::exceptionFlag = 0; }

    // Replaces the service, which is how the tests play a new program start. The undo service, the
    // scripted answers and the folders on disk carry over, but what was set on the old service
    // does not: editResume, commandLine and the like have to be set again afterwards.
    void makeService()
    {
        // The old service is destroyed before the new one is built. With the assignment alone,
        // make_unique would run first and two services would briefly work on the same folders.
        service.reset();
        service = std::make_unique<Edit::EditService>(
            nullptr, &undo, nullptr, Edit::EditService::Folders { wide(appData), wide(backup) });
        service->setUi(&ui);
    }

    // Puts an object on the current scene inside an update section.
    std::shared_ptr<Edit::Object> addObject(int layer, int start, int end)
    {
        Edit::UpdateSection section(*service);
        // Asks for the layer lists to be brought up to date with the section, in place of the
        // updateLayer() call that tests make when they create an object on a scene directly. The
        // section lives until the function returns, so the new object is complete in the layer
        // slots for the caller.
        section.updateLayer = true;
        auto object = service->currentScene()->createObject(EditTest::inputName, layer, start, end);
        return object;
    }

    // Compares whole messages, not parts of them. A text with a [Note] or [Place] has to be given
    // in full to be found.
    bool hasError(const wchar_t* text) const
    {
        return std::find(ui.errors.begin(), ui.errors.end(), text) != ui.errors.end();
    }
    // The message of a failed save, with what was written where and why.
    static std::wstring saveFailure(const std::string& note)
    {
        return L"プロジェクトの保存に失敗しました\n\n[Note]\n" + wide(note)
            + L"\n\n[Place]\nEdit::EditService::saveProject()";
    }

    // The order of these members matters. The folder comes first because the two paths are made
    // from it, and the service comes last so that it is destroyed before the undo service and the
    // user interface it holds pointers to.
    TestSupport::TempFolder folder;
    std::string appData = folder.file("appdata");
    std::string backup = folder.file("backup");
    Undo::UndoService undo { nullptr };
    ScriptedUi ui;
    std::unique_ptr<Edit::EditService> service;
};

// All cases run against one service, one after the other, so each also shows that the failure
// before it left the open project usable.
TEST_F(EditServiceTest, FailedLoadKeepsTheOpenProjectAndSaysWhy)
{
    std::string noise(4096, '\0');
    // The fixed seed gives the same 4096 bytes on each run, since the standard prescribes the
    // output of mt19937 for a given seed. A failure can therefore be repeated.
    std::mt19937 random(34);
    for (char& byte : noise)
        byte = static_cast<char>(random());
    struct Case {
        const char* name;
        std::string content;
        const char* reason; // the first line of what the box says after the file's name
    };
    const Case cases[] = {
        { "unreadable scene", "[project]\r\nfile=/somewhere/else.vtp2\r\n[scene.0]\r\nvideo.width=10\r\n",
            "ini file parameter undefined." },
        // Files the reader would take nothing from are no projects at all.
        { "empty file", "", Edit::ProjectFile::notProjectFile },
        { "random bytes", noise, Edit::ProjectFile::notProjectFile },
        { "other text", "just some notes\nabout = the film\n[todo]\nitem=cut\n", Edit::ProjectFile::notProjectFile },
    };
    // Saving and loading gives the open project a path and one entry in the recent list. Both are
    // compared after each failed load.
    const std::string open = folder.file("open.vtp2");
    addObject(0, 0, 40);
    ASSERT_TRUE(service->saveProject(wide(open), false));
    ASSERT_TRUE(service->loadProject(wide(open), false, true, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.errors.clear();
        ui.offeredPaths.clear();
        const std::string unreadable = folder.write("broken.vtp2", c.content);
        EXPECT_FALSE(service->loadProject(wide(unreadable), false, true, false));
        // A fatal check, because the next statement reads errors[0].
        ASSERT_EQ(ui.errors.size(), 1u);
        // The text is compared up to the [Place] part, which is left out of the check. When there
        // is no such part, find returns npos and substr keeps the whole message.
        EXPECT_EQ(ui.errors[0].substr(0, ui.errors[0].find(L"\n\n[Place]")),
            L"プロジェクトの読み込みに失敗しました\n\n[Note]\nOpen " + wide(unreadable) + L"\n" + wide(c.reason));

        // The open work is as it was: its path, its objects, the recent list.
        EXPECT_EQ(service->project.path, wide(open));
        ASSERT_TRUE(service->currentScene());
        EXPECT_EQ(service->currentScene()->getLayerSlot(0).objects.size(), 1u);
        // Still the one entry from the load before the loop: a file that failed to load is not put
        // on the recent list.
        EXPECT_EQ(service->projectHistory.entries.size(), 1u);

        // And its next save goes to its own file, never over the unreadable one.
        EXPECT_TRUE(service->saveCurrentProject());
        // No save dialog was opened, so the save used the project's own path.
        EXPECT_TRUE(ui.offeredPaths.empty());
        EXPECT_EQ(readFile(unreadable), c.content);
    }
}

TEST_F(EditServiceTest, LoadedProjectTakesItsPathAndHistoryEntry)
{
    addObject(0, 0, 40);
    const std::string path = folder.file("good.vtp2");
    ASSERT_TRUE(service->saveProject(wide(path), false));
    EXPECT_TRUE(service->loadProject(wide(path), false, true, false));
    EXPECT_EQ(service->project.path, wide(path));
    EXPECT_EQ(service->projectHistory.getFile(0), wide(path));
    EXPECT_EQ(service->currentScene()->getLayerSlot(0).objects.size(), 1u);
    // A missing file (a stale recent entry) is named, and the open project stays.
    const std::string missing = folder.file("missing.vtp2");
    // The load before has put good.vtp2 in place, so the checks after this call tell a kept
    // project from one that was cleared on the way to the failure.
    EXPECT_FALSE(service->loadProject(wide(missing), false, true, false));
    EXPECT_TRUE(hasError(
        (L"指定のファイルが存在しません\n\n[Note]\n" + wide(missing) + L"\n\n[Place]\nEdit::EditService::loadProject()")
            .c_str()));
    EXPECT_EQ(service->project.path, wide(path));
    EXPECT_EQ(service->currentScene()->getLayerSlot(0).objects.size(), 1u);
}

TEST_F(EditServiceTest, ProjectOpenedFromABackupAsksForANameInItsFolder)
{
    // The folder does not exist and is never touched. The path is written into the backup as the
    // project's own and comes back from there on loading.
    service->project.path = L"/projects/film/cut.vtp2";
    const std::string path = folder.file("AutoBackup_2024-01-01_00-00-00-000.vtp2");
    ASSERT_TRUE(service->saveProject(wide(path), true));
    EXPECT_TRUE(service->loadProject(wide(path), false, false, true));
    // What is kept of /projects/film/cut.vtp2 is the folder with its closing slash. Without a file
    // name the next save has to ask, so it cannot silently replace the user's project with an
    // older state.
    EXPECT_EQ(service->project.path, L"/projects/film/");
    // False because savePath is empty: the dialog was opened, as the next check shows, and then
    // dismissed.
    EXPECT_FALSE(service->saveCurrentProject());
    ASSERT_EQ(ui.offeredPaths.size(), 1u);
    EXPECT_EQ(ui.offeredPaths[0], L"/projects/film/");
}

TEST_F(EditServiceTest, FailedSaveReportsFailureKeepsTheOldFileAndTheModifiedFlag)
{
    const std::string path = folder.file("work.vtp2");
    ASSERT_TRUE(service->saveProject(wide(path), false));
    const std::string saved = readFile(path);

    // The file turned into a folder, and a path whose folder is a plain file: the message
    // says which save failed, where and why.
    struct Case {
        // The target is relative to the temporary folder, and the reason is the system's own error
        // text that ends the note.
        std::string target;
        std::string reason;
    };
    // The array behind the braced list lives until the loop ends, so the references to its
    // elements stay valid throughout.
    for (const Case& c : { Case { "folder-now", "Is a directory" }, Case { "plain/x.vtp2", "Not a directory" } }) {
        const std::string& target = c.target;
        SCOPED_TRACE(target);
        // Both obstacles are rebuilt for each case, so that the checks at the end of the loop
        // compare against a known state whatever the failed save did.
        fs::remove_all(folder.file("folder-now"));
        fs::create_directory(folder.file("folder-now"));
        folder.write("plain", "plain");
        ui.errors.clear();
        // Changes the project before each save. The end frame follows from the target's length:
        // "folder-now" has 10 characters and gives 20, "plain/x.vtp2" has 12 and gives 22.
        addObject(0, 0, 10 + static_cast<int>(target.size()));
        undo.modified = 1;
        service->project.path = wide(folder.file(target));
        // The user agrees to save, so the false below comes from the failed write and not from a
        // cancelled question.
        ui.yesNoCancel = Edit::EditServiceUi::Answer::yes;
        EXPECT_FALSE(service->confirmSaveProject()) << "close, new and open must not go on";
        EXPECT_EQ(
            ui.errors, std::vector<std::wstring> { saveFailure("Save to " + folder.file(target) + "\n" + c.reason) });
        EXPECT_EQ(undo.modified, 1);
        EXPECT_EQ(readFile(folder.file("plain")), "plain");
        EXPECT_TRUE(fs::is_directory(folder.file("folder-now")));
    }
    EXPECT_EQ(readFile(path), saved);
}

TEST_F(EditServiceTest, SaveAsTakesTheNewNameOnlyWhenTheFileWasWritten)
{
    const std::string open = folder.file("open.vtp2");
    addObject(0, 0, 40);
    ASSERT_TRUE(service->saveProject(wide(open), false));
    ASSERT_TRUE(service->loadProject(wide(open), false, true, false));
    // This object is in the open project but not yet in its file, so there is unsaved work to lose
    // when the save under a new name goes wrong.
    addObject(1, 0, 40);
    undo.modified = 1;

    // A folder that does not exist: nothing about the project changes, and the box says why.
    const std::string nowhere = folder.file("no-such-folder/copy.vtp2");
    ui.savePath = wide(nowhere);
    ui.errors.clear();
    EXPECT_FALSE(service->saveProjectAs());
    EXPECT_EQ(
        ui.errors, std::vector<std::wstring> { saveFailure("Save to " + nowhere + "\nNo such file or directory") });
    EXPECT_EQ(service->project.path, wide(open));
    EXPECT_EQ(service->projectHistory.entries, std::vector<std::wstring> { wide(open) });
    EXPECT_EQ(undo.modified, 1);
    EXPECT_FALSE(fs::exists(nowhere));

    // A place that can be written: the project is that file from now on.
    const std::string copy = folder.file("copy.vtp2");
    ui.savePath = wide(copy);
    EXPECT_TRUE(service->saveProjectAs());
    EXPECT_EQ(service->project.path, wide(copy));
    // The new file goes to the front of the recent list and the old one stays behind it.
    EXPECT_EQ(service->projectHistory.entries, (std::vector<std::wstring> { wide(copy), wide(open) }));
    EXPECT_EQ(undo.modified, 0);
    // The file is read back on its own to check the path stored inside it. It has to be the new
    // name: had the project been written before its path changed, the copy would still name
    // open.vtp2.
    Edit::Project written;
    Edit::ProjectFile::loadProjectFile(written, wide(copy));
    EXPECT_EQ(written.path, wide(copy));
    written.clear();
}

// Goes through the answers in turn. An unmodified project passes without a question, cancel stops
// the caller, no lets it go on without saving, and yes lets it go on once the save has succeeded.
TEST_F(EditServiceTest, ConfirmSaveAsksOnlyWhenModified)
{
    EXPECT_TRUE(service->confirmSaveProject());
    EXPECT_TRUE(ui.questions.empty());
    undo.modified = 1;
    ui.yesNoCancel = Edit::EditServiceUi::Answer::cancel;
    EXPECT_FALSE(service->confirmSaveProject());
    ui.yesNoCancel = Edit::EditServiceUi::Answer::no;
    EXPECT_TRUE(service->confirmSaveProject());
    // While a restart is under way the project passes without a question even though it is
    // modified.
    Edit::EditService::restartFlag = 1;
    ui.questions.clear();
    EXPECT_TRUE(service->confirmSaveProject());
    EXPECT_TRUE(ui.questions.empty());
    // The flag has to be down again for the last step, which needs the question to be asked. With
    // it up, confirmSaveProject() would return true without saving.
    Edit::EditService::restartFlag = 0;
    // A successful save clears the flag.
    ui.yesNoCancel = Edit::EditServiceUi::Answer::yes;
    // The project has no file of its own yet, so answering yes leads on to the save dialog, which
    // needs a name to return.
    ui.savePath = wide(folder.file("saved.vtp2"));
    EXPECT_TRUE(service->confirmSaveProject());
    EXPECT_EQ(undo.modified, 0);
}

TEST_F(EditServiceTest, DeleteSceneAsksAboutTheSceneBeingDeleted)
{
    auto& project = service->project;
    auto full = project.getOrCreateScene(2);
    full->createObject(EditTest::inputName, 0, 0, 50);
    // The object was created outside an update section, so the layer lists are updated by hand.
    full->updateLayer();
    project.getOrCreateScene(3);
    addObject(0, 0, 500); // the current (root) scene has content

    // With OK refused, scene 3 can only disappear if no question stood in the way.
    ui.ok = false;
    service->deleteScene(3); // empty: no question even though the current scene has content
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(project.findScene(3));

    service->deleteScene(2);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0], L"シーンを削除しますか？");
    EXPECT_TRUE(project.findScene(2)) << "cancelled";
    ui.ok = true;
    service->deleteScene(2);
    EXPECT_FALSE(project.findScene(2));
    // OK is still scripted here, yet scene 0 stays: the root scene cannot be deleted, whatever the
    // user answers.
    service->deleteScene(0);
    EXPECT_TRUE(project.findScene(0));
}

// With scenes 0 to 3 and scene 2 on display, deleting 2 moves on to 3. Deleting 3 leaves no later
// scene, so the display falls back to 1, the nearest before it.
TEST_F(EditServiceTest, DeletingTheDisplaySceneShowsTheNextOrThePrevious)
{
    auto& project = service->project;
    for (int id : { 1, 2, 3 })
        project.getOrCreateScene(id);
    service->updateScene(2);
    service->deleteScene(2);
    EXPECT_EQ(service->currentScene()->id, 3);
    service->deleteScene(3);
    EXPECT_EQ(service->currentScene()->id, 1);
}

TEST_F(EditServiceTest, ScenePasteTakesTheContentAtPasteTimeAndNothingAfterDeletion)
{
    auto source = service->project.getOrCreateScene(4);
    // The copy remembers which scene was meant, not what is in it. The object created after this
    // call still turns up in the pasted scene.
    service->copyScene(4);
    source->createObject(EditTest::inputName, 1, 0, 9);
    source->updateLayer();
    service->pasteScene(-1);
    auto pasted = service->currentScene();
    EXPECT_NE(pasted->id, 4);
    EXPECT_EQ(pasted->getLayerSlot(1).objects.size(), 1u);
    // Pasting made the new scene the current one. Going back to the root puts neither the source
    // nor its copy on display while the source is deleted.
    service->updateScene(0);
    ui.ok = true;
    service->deleteScene(4);
    ASSERT_FALSE(service->project.findScene(4));
    const auto count = service->project.scenes.size();
    // The remembered scene is gone, so there is nothing to paste and no empty scene is added in
    // its place.
    service->pasteScene(-1);
    EXPECT_EQ(service->project.scenes.size(), count);
}

TEST_F(EditServiceTest, SceneFileRoundTripAndFailedSceneLoadRemovesTheScene)
{
    addObject(0, 5, 25);
    // Each of the three slashes becomes an underscore in the offered file name, so the name stays
    // a single file in the folder. The dots at the front stay because the name consists of more
    // than dots.
    service->currentScene()->name = L"../../etc/passwd";
    const std::string path = folder.file("one.scene");
    ui.savePath = wide(path);
    EXPECT_TRUE(service->saveScene(0));
    ASSERT_EQ(ui.offeredPaths.size(), 1u);
    EXPECT_EQ(ui.offeredPaths[0], L".._.._etc_passwd.scene");
    EXPECT_TRUE(service->loadScene(wide(path), -1));
    EXPECT_EQ(service->currentScene()->getLayerSlot(0).objects.size(), 1u);

    const auto count = service->project.scenes.size();
    const std::string bad = folder.write("bad.scene", "[layer.0]\r\nlayer=0\r\n");
    // The file fails to load, and the scene count is the same as before it: no half-filled scene
    // is left in the project.
    EXPECT_FALSE(service->loadScene(wide(bad), -1));
    EXPECT_EQ(service->project.scenes.size(), count);
    EXPECT_TRUE(hasError(L"シーンの読み込みに失敗しました"));
}

TEST_F(EditServiceTest, SceneMenuItemsAndInformation)
{
    // Turns the items into plain strings so that a whole menu can be compared in one check. Items
    // with an empty label are kept and count towards the positions used below.
    auto labels = [](const std::vector<Edit::SceneMenu::Item>& items) {
        std::vector<std::wstring> list;
        for (const auto& item : items)
            list.push_back(item.label + (item.grayed ? L"(grayed)" : L""));
        return list;
    };
    const std::vector<std::wstring> fromTimeline { L"シーンを新規作成", L"シーンを削除(grayed)", L"シーンを複製", L"",
        L"シーン名を変更", L"シーンの設定", L"", L"シーンをファイルから作成", L"シーンをファイルに保存" };
    // Deleting is grayed here because the menu is for scene 0, which deleteScene() refuses to
    // remove.
    EXPECT_EQ(labels(Edit::SceneMenu::addSceneMenuItems(*service, 0, -1)), fromTimeline);
    // The menu for scene 2 has twelve items against nine above, with copy and paste among them.
    // Paste is grayed because no scene has been copied yet in this test.
    auto fromList = labels(Edit::SceneMenu::addSceneMenuItems(*service, 2, 2));
    ASSERT_EQ(fromList.size(), 12u);
    EXPECT_EQ(fromList[1], L"シーンを削除");
    EXPECT_EQ(fromList[4], L"コピー");
    EXPECT_EQ(fromList[5], L"貼り付け(grayed)");

    // Loading a scene file from the menu goes through the open dialog.
    addObject(0, 0, 299);
    const std::string path = folder.file("m.scene");
    ui.savePath = wide(path);
    ASSERT_TRUE(service->saveScene(0));
    ui.openPath = wide(path);
    const auto count = service->project.scenes.size();
    // Position 7 is the item that makes a scene from a file, counting from 0 and with the two
    // empty labels included. Its action takes the path from the scripted open dialog.
    Edit::SceneMenu::addSceneMenuItems(*service, 0, -1)[7].action();
    EXPECT_EQ(service->project.scenes.size(), count + 1);

    auto& scene = *service->project.findScene(0);
    scene.name = L"Root";
    scene.videoRate = 30;
    scene.videoScale = 1;
    scene.width = 1920;
    scene.height = 1080;
    scene.audioRate = 44100;
    Edit::SceneMenu::showInformation(*service, scene);
    EXPECT_EQ(ui.tooltip, L"Root\nTotalTime: 00:00:10\nVideo: 1920 x 1080 / 30fps\nAudio: 44.1khz\n");
}

// A mouse service whose states the test sets.
class MouseState : public Edit::MouseInput {
public:
    bool isControlHeld() const override { return control; }
    bool isDoubleClick() const override { return doubleClick; }
    bool isDragging() const override { return dragging; }
    bool hasCapture() const override { return capture; }
    uint32_t keyHoldKey() const override { return key; }
    // Keeps what the service asked to wait for. Nothing here ends the wait by itself: a test sets
    // key back to 0 to play the release.
    void setKeyHoldTarget(void* control, uint32_t k) override
    {
        target = control;
        key = k;
    }
    bool control = false, doubleClick = false, dragging = false, capture = false;
    uint32_t key = 0;
    void* target = nullptr;
};

// Plays the calls of a mouse handler by hand: setting the key to 0 stands for the end of a hold.
// Objects a and b are both selected at first, then b is taken out by Ctrl+click, and at last a by
// a plain click.
TEST_F(EditServiceTest, ClickSelection)
{
    MouseState mouse;
    service->setMouseInput(&mouse);
    // Only the address is used, to check that the hold is tied to the control that was clicked.
    int control = 0;
    auto a = addObject(0, 0, 10);
    auto b = addObject(1, 0, 10);
    auto& selection = service->currentScene()->selection;

    service->selectClickedObject(&control, a, false);
    EXPECT_TRUE(a->selected);
    EXPECT_EQ(mouse.target, &control);
    EXPECT_EQ(mouse.key, Edit::MouseInput::keyControl);

    // Ctrl+click on a selected object takes it out of the selection when the mouse comes up.
    mouse.key = 0;
    service->selectClickedObject(&control, b, false);
    mouse.control = true;
    // Remembering alone does not deselect. The object leaves the selection in the
    // clickSelectedObject() call that follows with no hold active.
    service->rememberCtrlClickObject(b);
    mouse.key = 0;
    service->clickSelectedObject(&control);
    EXPECT_FALSE(b->selected);
    EXPECT_TRUE(a->selected);
    EXPECT_EQ(mouse.key, Edit::MouseInput::keyControl);

    // A plain click while the mouse is captured holds until the capture ends; without a
    // capture it clears the selection.
    mouse.control = false;
    mouse.key = 0;
    mouse.capture = true;
    service->clickSelectedObject(&control);
    EXPECT_EQ(mouse.key, Edit::MouseInput::untilCaptureEnds);
    // The one object left is a, since b was taken out above.
    EXPECT_EQ(selection.objects.size(), 1u);
    // The hold is already set from the call before. As long as the capture lasts, repeating the
    // call must not clear the selection either.
    service->clickSelectedObject(&control);
    EXPECT_EQ(selection.objects.size(), 1u);
    mouse.capture = false;
    service->clickSelectedObject(&control);
    EXPECT_TRUE(selection.objects.empty());
}

TEST(EditServiceNames, SceneNamesBecomeSafeFileNames)
{
    // Slashes, backslashes and control characters become underscores. A name that is nothing but
    // one or two dots would mean a folder, so it gets an underscore in front, while dots inside a
    // longer name stay. An empty name becomes a single underscore, so there is always something
    // before the extension.
    const std::pair<std::wstring, std::wstring> cases[] = {
        { L"シーン1", L"シーン1" },
        { L"a/b", L"a_b" },
        { L"a\\b", L"a_b" },
        { L"..", L"_.." },
        { L".", L"_." },
        { L"", L"_" },
        { L"v1..2", L"v1..2" },
        { L"tab\there", L"tab_here" },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Edit::EditService::makeSceneFileName(name), expected) << System::toNarrow(name);
}

TEST_F(EditServiceTest, CursorMovesByTimeText)
{
    // The object's end sets the last frame the cursor can reach, which is where the upper limit of
    // 1000 below comes from.
    addObject(0, 0, 1000);
    // The cursor starts at 100 in each case. A number with f counts frames, so 5f gives 105. A
    // plain number counts seconds at 30 frames each: 1.5 adds 45 and gives 145. Fractions of a
    // frame, signs, empty text and numbers too large to read leave the cursor at 100. A readable
    // but huge number is cut to the range, giving 0 or 1000.
    const struct {
        const wchar_t* text;
        int sign;
        int expected;
    } cases[] = {
        { L"5f", 1, 105 },
        { L"1.5", 1, 145 },
        { L"2", 1, 160 },
        { L"2", -1, 40 },
        { L"1.5f", 1, 100 },
        { L"f", 1, 100 },
        { L"-3", 1, 100 },
        { L"", 1, 100 },
        { L"99999999999999999999", 1, 100 },
        { L"999999999f", -1, 0 },
        { L"999999999f", 1, 1000 },
    };
    for (const auto& c : cases) {
        // Set back each time, because the case before has moved the cursor.
        service->currentScene()->cursorFrame = 100;
        service->moveCursorByTimeText(c.text, c.sign);
        EXPECT_EQ(service->currentScene()->cursorFrame, c.expected) << System::toNarrow(c.text);
    }
    // Setting the frame directly is held to the same range, from 0 to the end of the content.
    service->setCurrentFrame(-10);
    EXPECT_EQ(service->currentScene()->cursorFrame, 0);
    service->setCurrentFrame(5000);
    EXPECT_EQ(service->currentScene()->cursorFrame, 1000);
}

TEST(EditServiceFrameRate, ValuesAndRates)
{
    // The middle entry has no number as its name. It has to be passed over without hiding the
    // entry after it, which the lookup of 24 checks.
    const Edit::EditService::FrameRateList list { { "29.97", "30000/1001" }, { "bad", "1/1" }, { "24", "24" } };
    // 30000 / 1001 is 29.97002997..., which EXPECT_DOUBLE_EQ would not accept for 29.97. The value
    // has to come from the name of the matching list entry, not from the division. For 60 / 2,
    // which is not in the list, the quotient 30 is returned.
    EXPECT_DOUBLE_EQ(Edit::EditService::getFrameRateValue(30000, 1001, list), 29.97);
    EXPECT_DOUBLE_EQ(Edit::EditService::getFrameRateValue(24, 1, list), 24.0);
    EXPECT_DOUBLE_EQ(Edit::EditService::getFrameRateValue(60, 2, list), 30.0);
    EXPECT_EQ(Edit::EditService::setFrameRateValue(29.97, list), std::make_pair(30000, 1001));
    // Without a list entry the fraction is made from the decimal value and reduced: 29.97 becomes
    // 2997/100, and 30.0 becomes 30/1. A rate of zero gives 1/1000, so the result is never zero.
    EXPECT_EQ(Edit::EditService::setFrameRateValue(29.97, {}), std::make_pair(2997, 100));
    EXPECT_EQ(Edit::EditService::setFrameRateValue(30.0, {}), std::make_pair(30, 1));
    EXPECT_EQ(Edit::EditService::setFrameRateValue(0.0, {}), std::make_pair(1, 1000));
}

TEST(EditServiceFrameRate, InstalledListKeepsItsOrder)
{
    System::IniFile conf;
    conf.loadMemory(TestSupport::readFile(VETREL2_DATA "/system.conf").c_str());
    const auto list = Edit::EditService::frameRateList(conf);
    ASSERT_FALSE(list.empty());
    // Checks that the entries come in the file's order: 23.976 is first, where sorting by name or
    // by value might put another one.
    EXPECT_EQ(list.front().first, "23.976");
    EXPECT_DOUBLE_EQ(Edit::EditService::getFrameRateValue(30000, 1001, list), 29.97);
    EXPECT_EQ(Edit::EditService::setFrameRateValue(59.94, list), std::make_pair(60000, 1001));
}

TEST(EditServiceCommandLine, Options)
{
    using Options = std::map<int, std::wstring>;
    // In the result, key 1 holds the project file and key 2 marks a restart with an empty text.
    // The extension is matched without regard to case, while -restart has to be written exactly.
    // The last project file wins, and an argument starting with a dash is not taken as a file even
    // if it ends in .vtp2.
    const struct {
        std::vector<std::wstring> arguments;
        Options expected;
    } cases[] = {
        { { L"a.vtp2" }, { { 1, L"a.vtp2" } } },
        { { L"A.VTP2" }, { { 1, L"A.VTP2" } } },
        { { L"a.vtp2", L"b.vtp2" }, { { 1, L"b.vtp2" } } },
        { { L"-restart" }, { { 2, L"" } } },
        { { L"-Restart", L"x.txt", L"-a.vtp2" }, {} },
        { { L"-restart", L"p.vtp2" }, { { 1, L"p.vtp2" }, { 2, L"" } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Edit::EditService::parseCommandLine(c.arguments), c.expected);
}

// Adds what a start needs to find on disk: project files, a fixed file time and the number of a
// process that is gone. Each test puts its project files' objects on different layers, so the
// layer found after the start tells which file was opened.
class EditServiceStartTest : public EditServiceTest {
protected:
    // The number of a process that has ended, as a killed writer's would be.
    static std::string endedProcessNumber()
    {
        const pid_t ended = ::fork();
        // The child leaves with _exit, which skips the exit handlers and the buffers it inherited
        // from the test program. With exit it could print pending test output a second time.
        if (ended == 0)
            ::_exit(0);
        // Waiting also removes the ended child from the process table. Until then its number still
        // belongs to a zombie process and would look alive to a check by signal.
        if (ended < 0 || ::waitpid(ended, nullptr, 0) != ended)
            throw std::runtime_error("no ended process to name");
        return std::to_string(ended);
    }
    // A project file whose root scene holds one object on the given layer.
    std::string projectWithObjectOn(const std::string& file, int layer)
    {
        // The project is built in a host of its own, so the service under test neither sees it nor
        // counts an edit. The path is returned so that calls can be nested in other expressions.
        EditTest::Host host;
        host.scene().createObject(EditTest::inputName, layer, 0, 9);
        host.scene().updateLayer();
        Edit::ProjectFile::saveProjectFile(host.project, wide(file));
        return file;
    }
    // Dates the file 2024-05-01 09:03:07.042 local time.
    static void setWrittenInMay2024(const std::string& path)
    {
        std::tm local {};
        // tm counts years from 1900 and months from 0, so 124 and 4 mean May 2024. With tm_isdst
        // at -1, mktime works out by itself whether summer time applies on that date.
        local.tm_year = 124;
        local.tm_mon = 4;
        local.tm_mday = 1;
        local.tm_hour = 9;
        local.tm_min = 3;
        local.tm_sec = 7;
        local.tm_isdst = -1;
        // The entries are the access time and the modification time. 42000000 nanoseconds are 42
        // milliseconds, which is the 042 at the end of the expected file names.
        const timespec times[2] = { { std::mktime(&local), 42000000 }, { std::mktime(&local), 42000000 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // Searches from layer 0 upwards and returns the first layer that holds an object, or -1 for an
    // empty scene, which the tests read as no file having been opened.
    int layerOfFirstObject()
    {
        auto scene = service->currentScene();
        for (int i = 0; i < scene->layerCount(); ++i)
            if (!scene->getLayerSlot(i).objects.empty())
                return i;
        return -1;
    }
};

TEST_F(EditServiceStartTest, RecoveryOfferedAfterACrashWinsOverEverythingElse)
{
    projectWithObjectOn(appData + "/recover.vtp2", 3);
    const std::string named = projectWithObjectOn(folder.file("named.vtp2"), 4);
    // A file on the command line competes with the recover file. Layer 3 below shows that the
    // recover file won, where layer 4 would mean the named one.
    service->commandLine = { wide(named) };
    ui.ok = true;
    service->applicationBegin();
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(layerOfFirstObject(), 3);
    // Once opened, the recover file is gone, so the same work is not offered again at the next
    // start.
    EXPECT_FALSE(fs::exists(appData + "/recover.vtp2"));
}

// The recover file may be the only copy of the work: a Cancel keeps it as a backup, which
// the backed-up projects menu lists and opens.
TEST_F(EditServiceStartTest, DeclinedRecoveryIsKeptAsABackupAndTheStartGoesOn)
{
    const std::string recover = appData + "/recover.vtp2";
    // The name follows from the time set on the recover file below, not from the time of the
    // start.
    const std::string dated = backup + "/AutoBackup_2024-05-01_09-03-07-042.vtp2";
    projectWithObjectOn(appData + "/resume.vtp2", 5);
    // A backup that already holds the dated name is never overwritten.
    for (const bool nameTaken : { false, true }) {
        SCOPED_TRACE(nameTaken);
        fs::remove_all(backup);
        fs::create_directories(backup);
        if (nameTaken)
            folder.write("backup/" + fs::path(dated).filename().string(), "older backup");
        // The bytes are read before the start moves the file away, so the kept backup can be
        // compared with them.
        const std::string work = readFile(projectWithObjectOn(recover, 3));
        setWrittenInMay2024(recover);
        // Built after the backup folder has been filled, because a new service takes its backup
        // list from the files it finds there.
        makeService();
        service->editResume = 1;
        ui.ok = false;
        ui.questions.clear();
        service->applicationBegin();
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_NE(ui.questions[0].find(L"バックアップしたプロジェクト"), std::wstring::npos)
            << "the question says where a Cancel keeps the work";
        EXPECT_FALSE(fs::exists(recover));
        // Layer 5 is the resume file: declining the recovery does not end the start, which goes on
        // to the next thing it would open.
        EXPECT_EQ(layerOfFirstObject(), 5);
        // The resume file stays after being opened, so the second round of the loop finds it
        // again.
        EXPECT_TRUE(fs::exists(appData + "/resume.vtp2"));

        // Position 0 is the newest entry. In the round with the taken name the kept work has some
        // other name, so the path is read from the list and not worked out here.
        const std::wstring listed = service->backupHistory.getFile(0);
        ASSERT_FALSE(listed.empty()) << "the backed-up projects menu lists the kept work";
        EXPECT_EQ(readFile(System::toNarrow(listed)), work);
        if (nameTaken)
            EXPECT_EQ(readFile(dated), "older backup");
        else
            EXPECT_EQ(System::toNarrow(listed), dated) << "dated by when the work was written";
        // Opened from the menu it is the declined work.
        ASSERT_TRUE(service->loadProject(listed, false, true, true));
        EXPECT_EQ(layerOfFirstObject(), 3);
    }
}

TEST_F(EditServiceStartTest, RestartWithoutItsFileOpensNothingElse)
{
    projectWithObjectOn(appData + "/resume.vtp2", 5);
    service->editResume = 1;
    // Both a named file and a resume file are there, but the one that -restart calls for is
    // missing. The start opens neither, which shows as -1 below.
    service->commandLine = { L"-restart", wide(projectWithObjectOn(folder.file("n.vtp2"), 2)) };
    service->applicationBegin();
    EXPECT_EQ(layerOfFirstObject(), -1);

    // The same service starts once more with the same command line. Now that the restart file
    // exists it is opened, and it is removed afterwards.
    projectWithObjectOn(appData + "/restart.vtp2", 6);
    service->applicationBegin();
    EXPECT_EQ(layerOfFirstObject(), 6);
    EXPECT_FALSE(fs::exists(appData + "/restart.vtp2"));
}

TEST_F(EditServiceStartTest, ResumeFileWrittenAtExitAndReopenedAtStart)
{
    service->editResume = 1;
    addObject(7, 0, 20);
    service->applicationEnd();
    ASSERT_TRUE(fs::exists(appData + "/resume.vtp2"));
    // A new service begins with an empty project, so the object on layer 7 can only come from the
    // resume file.
    makeService();
    service->editResume = 1;
    service->applicationBegin();
    EXPECT_EQ(layerOfFirstObject(), 7);

    // With the option off the start clears the project.
    makeService();
    // A start leaves the resume file in place, as the declined recovery test checks, so it is this
    // option that keeps the project empty.
    service->editResume = 0;
    service->applicationBegin();
    EXPECT_EQ(layerOfFirstObject(), -1);
}

TEST_F(EditServiceStartTest, CrashWritesBackupAndRecoverFileThenRetiresResume)
{
    projectWithObjectOn(appData + "/resume.vtp2", 5);
    // Layer 2 is the open work and layer 5 the older resume file. They differ, so the backups
    // below cannot be mistaken for copies of the resume file.
    addObject(2, 0, 20);
    service->applicationRecovery();
    EXPECT_EQ(Edit::EditService::exceptionFlag.load(), 1);
    EXPECT_FALSE(fs::exists(appData + "/resume.vtp2"));
    int backups = 0;
    for (const auto& entry : fs::directory_iterator(backup)) {
        // rfind with position 0 looks at the front of the name only, which makes this a test for
        // the prefix.
        EXPECT_EQ(entry.path().filename().string().rfind("ExceptionBackup_", 0), 0u);
        // Both files are written from the same state, so they have to match byte for byte. The
        // count after the loop makes sure that there was a file to compare at all.
        EXPECT_EQ(readFile(entry.path().string()), readFile(appData + "/recover.vtp2"));
        ++backups;
    }
    EXPECT_EQ(backups, 1);
    // After a crash the exit writes no resume file.
    service->editResume = 1;
    service->applicationEnd();
    EXPECT_FALSE(fs::exists(appData + "/resume.vtp2"));
}

TEST_F(EditServiceStartTest, CrashThatCannotWriteKeepsTheResumeFile)
{
    const std::string resume = projectWithObjectOn(appData + "/resume.vtp2", 5);
    const std::string kept = readFile(resume);
    // The folder has to go first, since a plain file cannot be created under the name of an
    // existing folder.
    fs::remove_all(backup);
    folder.write("backup", "plain file");
    fs::create_directory(appData + "/recover.vtp2"); // the recover file cannot be written either
    service->applicationRecovery();
    // With neither copy written, the resume file is still the newest work on disk. Removing it
    // before a write has succeeded would lose that too.
    EXPECT_EQ(readFile(resume), kept);
}

TEST_F(EditServiceStartTest, StartFileThatCannotBeReadIsKeptInTheBackupFolderAndNotOfferedAgain)
{
    // The file as it lies in the application folder, the arguments that make the start open it,
    // and the title its kept copy starts with.
    struct Case {
        const char* file;
        std::vector<std::wstring> commandLine;
        const char* keptTitle;
    };
    const Case cases[] = {
        { "recover.vtp2", {}, "recover" },
        { "restart.vtp2", { L"-restart" }, "restart" },
    };
    const std::string unreadable = "[project]\r\nfile=/somewhere/else.vtp2\r\n[scene.0]\r\nvideo.width=10\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(backup);
        fs::create_directories(backup);
        const std::string path = folder.write("appdata/" + std::string(c.file), unreadable);
        // The kept file is named after the time it was written.
        setWrittenInMay2024(path);

        // In place before the start so that the warning about the moved file is caught. It lives
        // for one round, so a warning from the first case cannot satisfy the second.
        TestSupport::LogCapture log;
        makeService();
        // The recovery is accepted, so the file is really read and fails there. Declined, it would
        // go to the backup folder under the AutoBackup name instead.
        ui.ok = true;
        ui.questions.clear();
        service->commandLine = c.commandLine;
        service->applicationBegin();
        EXPECT_FALSE(fs::exists(path));
        const std::string kept = backup + "/" + c.keptTitle + "_2024-05-01_09-03-07-042.vtp2";
        EXPECT_EQ(readFile(kept), unreadable);
        EXPECT_TRUE(log.contains("WARN", kept)) << "the log says where the file went";

        // The next start has nothing to offer or load.
        ui.questions.clear();
        makeService();
        // The arguments belong to the service, so they are given again. Without them the second
        // case would not look for the restart file at all.
        service->commandLine = c.commandLine;
        service->applicationBegin();
        EXPECT_TRUE(ui.questions.empty());
        EXPECT_EQ(readFile(kept), unreadable);
    }
}

TEST_F(EditServiceStartTest, TemporaryFilesOfEndedProcessesAreRemovedAtStartAndBeforeASave)
{
    const std::string dead = endedProcessNumber();
    // The parent process is certainly alive while the test runs, so its number stands for another
    // program in the middle of a write.
    const std::string live = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());

    fs::create_directories(folder.file("projects"));
    const std::string project = projectWithObjectOn(folder.file("projects/p.vtp2"), 2);
    // Recorded on the service that is about to be replaced. The entry has to reach the next one,
    // since it is through the recent list that the start knows the projects folder.
    service->projectHistory.addFile(wide(project));
    // A temporary name ends in the mark, the writer's process number and a counter. The three
    // files cover the places cleaned at a start: the application folder, the backup folder and the
    // folder of a recent project. The second has nothing in front of the mark, which is allowed.
    const std::vector<std::string> stale = {
        folder.write("appdata/resume.vtp2.vetrel2-tmp-" + dead + "-0", "half"),
        folder.write("backup/.vetrel2-tmp-" + dead + "-3", "half"),
        folder.write("projects/p.vtp2.vetrel2-tmp-" + dead + "-12", "half"),
    };
    // These stay because a writer is still alive, be it another program or this one, or because
    // the end of the name is not a number: 1x does not count as a counter.
    const std::vector<std::string> others = {
        folder.write("appdata/resume.vtp2.vetrel2-tmp-" + live + "-0", "being written by another program"),
        folder.write("appdata/resume.vtp2.vetrel2-tmp-" + self + "-0", "being written by this program"),
        folder.write("projects/q.vetrel2-tmp-" + dead + "-1x", "not a name of ours"),
    };
    makeService();
    service->applicationBegin();
    for (const auto& file : stale)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : others)
        EXPECT_TRUE(fs::exists(file)) << file;

    // Before a save, in the folder saved to.
    fs::create_directories(folder.file("other"));
    // This folder is not among those of the start, and no new start follows, so the removal
    // checked below can only come from the save.
    const std::string leftOver = folder.write("other/q.vtp2.vetrel2-tmp-" + dead + "-2", "half");
    ASSERT_TRUE(service->saveProject(wide(folder.file("other/q.vtp2")), false));
    EXPECT_FALSE(fs::exists(leftOver));
    EXPECT_TRUE(fs::exists(folder.file("other/q.vtp2")));
}

// Files of the user's that merely look temporary (their writer's number would be a process
// that has ended) stay through opening a project beside them, saving it and the next start.
TEST_F(EditServiceStartTest, UserFilesThatLookTemporarySurviveOpenSaveAndStart)
{
    const std::string dead = endedProcessNumber();

    fs::create_directories(folder.file("projects"));
    const std::string project = projectWithObjectOn(folder.file("projects/p.vtp2"), 2);
    // The names come close to the temporary form but lack the program's own mark in it. An ended
    // process number at the end is not enough to have a file removed.
    const std::vector<std::string> userFiles = {
        folder.write("projects/notes.tmp-2024-01", "notes"),
        folder.write("projects/clip.tmp-" + dead + "-1", "clip"),
        folder.write("projects/p.vtp2.tmp-" + dead + "-3", "an older program's name form"),
        folder.write("projects/draft.tmp-" + dead, "draft"),
        folder.write("appdata/settings.tmp-" + dead + "-0", "mine"),
        folder.write("backup/list.tmp-" + dead + "-7", "mine"),
    };
    ASSERT_TRUE(service->loadProject(wide(project), false, true, false));
    ASSERT_TRUE(service->saveProject(wide(project), false));
    makeService();
    // Put on the new service's recent list so that its start has a reason to look into the folder
    // where most of these files lie.
    service->projectHistory.addFile(wide(project));
    service->applicationBegin();
    ASSERT_TRUE(service->saveProject(wide(project), false));
    for (const auto& file : userFiles)
        EXPECT_TRUE(fs::exists(file)) << file;
}

class EditServiceBackupTest : public EditServiceTest { };

TEST_F(EditServiceBackupTest, WritesOnlyAfterAnEdit)
{
    auto& history = service->backupHistory;
    // Takes the present edit count as already backed up, so anything written by the first call
    // would be a backup without an edit.
    history.lastBackupCounter = Edit::UpdateSection::editCounter();
    history.autoBackupProject();
    EXPECT_TRUE(fs::is_empty(backup));
    {
        Edit::UpdateSection section(*service);
    } // an edit that changed nothing still counts
    history.autoBackupProject();
    EXPECT_EQ(history.entries.size(), 1u);
    // The call before has caught up with the edit count, so this one finds nothing new.
    history.autoBackupProject();
    EXPECT_EQ(history.entries.size(), 1u);
    // After a crash the automatic backup stops, even though the section that follows counts as a
    // new edit.
    Edit::EditService::exceptionFlag = 1;
    {
        Edit::UpdateSection section(*service);
    }
    history.autoBackupProject();
    EXPECT_EQ(history.entries.size(), 1u);
}

TEST_F(EditServiceBackupTest, FailedBackupSaysItWasTheBackupWhereAndWhy)
{
    fs::remove_all(backup);
    folder.write("backup", "a plain file where the folder should be");
    // The service is built anew with a plain file where its backup folder should be. The object
    // added next gives the backup an edit to write.
    makeService();
    addObject(0, 0, 10);
    service->backupHistory.autoBackupProject();
    ASSERT_EQ(ui.errors.size(), 1u);
    const std::wstring& told = ui.errors[0];
    // The name of the backup contains the moment it was written, which the test cannot know. The
    // message is therefore checked from both ends, leaving out the date.
    EXPECT_TRUE(told.starts_with(
        L"プロジェクトの保存に失敗しました\n\n[Note]\nAutomatic backup to " + wide(backup) + L"/AutoBackup_"))
        << System::toNarrow(told);
    EXPECT_TRUE(told.ends_with(L".vtp2\nNot a directory\n\n[Place]\nEdit::EditService::saveProject()"))
        << System::toNarrow(told);
    EXPECT_TRUE(service->backupHistory.entries.empty());
}

TEST_F(EditServiceBackupTest, KeepsTheNewestByTheTimeInTheNamePruningAfterWriting)
{
    // Listed by name, the exception backup comes last although it is the oldest.
    folder.write("backup/ExceptionBackup_2020-01-01_00-00-00-000.vtp2", "oldest");
    folder.write("backup/AutoBackup_2021-06-01_00-00-00-000.vtp2", "middle");
    folder.write("backup/AutoBackup_2022-01-01_00-00-00-000.vtp2", "newer");
    folder.write("backup/MyBackup.vtp2", "mine");
    makeService();
    auto& history = service->backupHistory;
    // Three of the four files are listed. MyBackup.vtp2 does not have a backup's name, so it
    // neither appears here nor is removed by the pruning below.
    ASSERT_EQ(history.entries.size(), 3u);
    // The last position is the oldest entry, found by the date in the name although its prefix
    // sorts after the others.
    EXPECT_NE(history.getFile(2).find(L"ExceptionBackup_2020"), std::wstring::npos);

    service->autoBackupFileMax = 2;
    service->autoBackup = 0; // no timer in this test
    // Applying the limit of 2 removes the oldest of the three at once, without waiting for the
    // next backup.
    service->applyHistorySettings();
    EXPECT_FALSE(fs::exists(backup + "/ExceptionBackup_2020-01-01_00-00-00-000.vtp2"));
    EXPECT_TRUE(fs::exists(backup + "/AutoBackup_2021-06-01_00-00-00-000.vtp2"));

    {
        Edit::UpdateSection section(*service);
    }
    history.autoBackupProject();
    // The new backup makes three again, so 2021 has to go. What is left is the new one at position
    // 0 and the one from 2022.
    EXPECT_FALSE(fs::exists(backup + "/AutoBackup_2021-06-01_00-00-00-000.vtp2"));
    EXPECT_TRUE(fs::exists(backup + "/AutoBackup_2022-01-01_00-00-00-000.vtp2"));
    EXPECT_TRUE(fs::exists(backup + "/MyBackup.vtp2"));
    ASSERT_EQ(history.entries.size(), 2u);
    EXPECT_TRUE(fs::exists(System::toNarrow(history.getFile(0))));

    // A backup that cannot be written gives up no older one.
    fs::remove_all(backup);
    folder.write("backup", "plain");
    {
        Edit::UpdateSection section(*service);
    }
    history.autoBackupProject();
    // The list still holds both entries. Had the pruning come before the write, or had the failed
    // backup been added, older work would have been given up for nothing.
    EXPECT_EQ(history.entries.size(), 2u);
}

// The first three calls each leave out one condition: a positive first number, a positive second
// number, and the switch itself. The timer runs when all three are met, and the end of the
// application stops it.
TEST_F(EditServiceBackupTest, TimerRunsOnlyWhenEnabledWithPositiveSettings)
{
    auto& history = service->backupHistory;
    history.startAutoBackupTimer(true, 0, 20);
    EXPECT_FALSE(Edit::BackupHistoryProbe::isTimerActive(history));
    history.startAutoBackupTimer(true, 5, 0);
    EXPECT_FALSE(Edit::BackupHistoryProbe::isTimerActive(history));
    history.startAutoBackupTimer(false, 5, 20);
    EXPECT_FALSE(Edit::BackupHistoryProbe::isTimerActive(history));
    history.startAutoBackupTimer(true, 5, 20);
    EXPECT_TRUE(Edit::BackupHistoryProbe::isTimerActive(history));
    service->applicationEnd();
    EXPECT_FALSE(Edit::BackupHistoryProbe::isTimerActive(history));
}

TEST_F(EditServiceTest, ProjectHistoryKeepsOneEntryPerPathAndTrims)
{
    auto& history = service->projectHistory;
    history.addFile(L"/a/one.vtp2");
    history.addFile(L"/a/two.vtp2");
    history.addFile(L"/a/one.vtp2");
    history.addFile(L"/a/ONE.vtp2");
    // A path that ends in a slash names no file and is not recorded. The list is then ONE, one,
    // two: adding one.vtp2 again moved it to the front instead of doubling it, and the spelling in
    // capitals counts as a different path.
    history.addFile(L"/a/");
    ASSERT_EQ(history.entries.size(), 3u);
    EXPECT_EQ(history.getFile(0), L"/a/ONE.vtp2");
    EXPECT_EQ(history.getFile(1), L"/a/one.vtp2");
    // Positions outside the list give an empty path instead of failing, both past the end and
    // below zero.
    EXPECT_EQ(history.getFile(3), L"");
    EXPECT_EQ(history.getFile(-1), L"");
    history.addFile(L"/a/3.vtp2");
    history.addFile(L"/a/4.vtp2");
    // Written out so that the next service can read it. At this point the list is 4, 3, ONE, one,
    // two, and the limit of 3 applied below keeps the first three.
    history.save();
    service->historyFileMax = 3;
    makeService();
    service->historyFileMax = 3;
    service->autoBackup = 0;
    service->applyHistorySettings();
    ASSERT_EQ(service->projectHistory.entries.size(), 3u);
    EXPECT_EQ(service->projectHistory.getFile(0), L"/a/4.vtp2");
}

// While it lives, no file may grow past a few bytes: writes fail as on a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error, "File too large", that the program can handle. This comes
        // before the limit is lowered, so no write can meet the limit with the default action in
        // place.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        // Only the soft limit is lowered. A process without privileges may raise it again up to
        // the hard limit, which the destructor depends on.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        // Undone in reverse order: the limit goes first, so the signal is still ignored while
        // writes can run into it.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    // The limit belongs to the whole process. A copy would restore it when destroyed, while the
    // first object is still meant to hold it down.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit old_ {};
    void (*previous_)(int) = nullptr;
};

TEST_F(EditServiceTest, SaveOverTheProjectThatRunsOutOfSpaceKeepsTheOldFileAndReportsIt)
{
    const std::string path = folder.file("work.vtp2");
    addObject(0, 0, 10);
    ASSERT_TRUE(service->saveProject(wide(path), false));
    const std::string saved = readFile(path);
    // Makes sure that the limit of 64 bytes cuts the write short. A project smaller than that
    // would be saved without an error and the test would check nothing.
    ASSERT_GT(saved.size(), 64u);

    addObject(1, 0, 20);
    undo.modified = 1;
    {
        // Held in a block of its own, because the limit applies to each file this process writes.
        // The checks after it run with the old limit again.
        FullDisk disk(64);
        EXPECT_FALSE(service->saveProject(wide(path), false));
    }
    EXPECT_EQ(ui.errors, std::vector<std::wstring> { saveFailure("Save to " + path + "\nFile too large") });
    EXPECT_EQ(undo.modified, 1) << "the work still counts as unsaved";
    EXPECT_EQ(readFile(path), saved);
    std::vector<std::string> files;
    // Lists the temporary folder itself, not what lies below it. The application and backup
    // folders are skipped as they are not regular files.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.is_regular_file())
            files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string> { "work.vtp2" }) << "no half-written file is left beside it";

    // With room again the same save goes through.
    EXPECT_TRUE(service->saveProject(wide(path), false));
    // The file differs now because it holds the second object, so the retry wrote the present work
    // and not the earlier state.
    EXPECT_NE(readFile(path), saved);
    EXPECT_EQ(undo.modified, 0);
}

// An undo after a save changes the project again: closing then asks about saving it.
TEST_F(EditServiceTest, SaveThenUndoAsksToSaveOnClose)
{
    auto object = addObject(0, 0, 10);
    {
        Edit::UpdateSection section(*service);
        section.updateLayer = true;
        // The step is opened and the object recorded before its frames change, because the undo
        // has to restore the values from before. The object moves from 0 to 5, the two values
        // checked further down.
        section.beginUndoStep();
        undo.addObjectUndoUpdate(object);
        object->start += 5;
        object->end += 5;
        service->currentScene()->markObjectChanged(*object);
    }
    ASSERT_TRUE(undo.canUndo());
    ASSERT_TRUE(service->saveProject(wide(folder.file("work.vtp2")), false));
    ASSERT_TRUE(service->confirmSaveProject());
    ASSERT_TRUE(ui.questions.empty()) << "nothing to ask right after the save";

    // Undo has to come first, since a redo needs a step that was undone.
    for (const bool redo : { false, true }) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        ui.questions.clear();
        // Sets the project to saved before each step, so a question afterwards can only come from
        // the undo or redo itself.
        undo.modified = 0;
        if (redo)
            undo.redo(*service);
        else
            undo.undo(*service);
        EXPECT_EQ(object->start, redo ? 5 : 0);
        ui.yesNoCancel = Edit::EditServiceUi::Answer::cancel;
        EXPECT_FALSE(service->confirmSaveProject()) << "cancelling keeps the project open";
        EXPECT_EQ(ui.questions.size(), 1u);
    }
}

// The copy that a start after a kill offers back: it follows the edits within seconds,
// also while the user never pauses, and goes as soon as the project's own file holds the
// work or the run ends well.
class EditServiceRecoverCopyTest : public EditServiceStartTest {
protected:
    // The objects of the copy's root scene; -1 when there is no copy.
    int objectsInCopy()
    {
        const std::string path = System::toNarrow(service->recoverCopy.path());
        if (!fs::exists(path))
            return -1;
        Edit::Project copy;
        Edit::ProjectFile::loadProjectFile(copy, wide(path));
        // The first scene in the list is the root, the one that edit() adds its objects to.
        const auto scene = copy.getSceneList().at(0);
        int count = 0;
        for (int i = 0; i < scene->layerCount(); ++i)
            count += static_cast<int>(scene->getLayerSlot(i).objects.size());
        return count;
    }
    // An edit as the commands make it: a new object, and the project counts as changed.
    void edit()
    {
        // Each edit uses the next layer, so the objects do not overlap and their number equals
        // edits as long as the project is not cleared. The copy can then be checked by counting.
        addObject(edits++, 0, 9);
        undo.modified = 1;
    }
    // The copy's look at the project, ms after the test began, and its write done.
    void at(int ms)
    {
        // The time is handed in instead of taken from the clock, so seconds of editing pass
        // without waiting. The flush makes the file's state settled before the test looks at it.
        service->recoverCopy.tick(start + std::chrono::milliseconds(ms));
        service->recoverCopy.flush();
    }

    int edits = 0;
    const Edit::RecoverCopy::Clock::time_point start = Edit::RecoverCopy::Clock::now();
};

TEST_F(EditServiceRecoverCopyTest, FollowsTheEditsWithinSecondsAndGoesWhenTheProjectIsSaved)
{
    // The name is made from the process number, so two running programs do not write to the same
    // copy.
    EXPECT_EQ(service->recoverCopy.path(), service->recoverCopyFile(::getpid()));
    EXPECT_EQ(fs::path(System::toNarrow(service->recoverCopy.path())).parent_path(), fs::path(appData));
    at(0);
    EXPECT_EQ(objectsInCopy(), -1) << "nothing changed";
    edit();
    // This look notices the edit and the quiet time counts from here. At 1500 only 1.4 seconds
    // have passed and nothing is written; at 2200 it is 2.1 seconds.
    at(100);
    at(1500);
    EXPECT_EQ(objectsInCopy(), -1) << "written while the user is still at work";
    at(2200);
    EXPECT_EQ(objectsInCopy(), 1) << "quiet for two seconds";
    at(4000);
    EXPECT_EQ(objectsInCopy(), 1);

    // An edit every 300 ms, without a pause: the copy is at most three seconds behind.
    int ms = 4300;
    for (; ms < 7300; ms += 300) {
        edit();
        at(ms);
        EXPECT_EQ(objectsInCopy(), 1) << ms;
    }
    edit();
    at(ms);
    EXPECT_EQ(objectsInCopy(), edits);

    // Saved: the project's own file holds the work.
    ASSERT_TRUE(service->saveProject(wide(folder.file("p.vtp2")), false));
    at(ms += 500);
    EXPECT_EQ(objectsInCopy(), -1);
    // A cursor move or another section that changes nothing writes no copy either.
    {
        Edit::UpdateSection section(*service);
    }
    // Five seconds are longer than both waiting times. The section counts as an edit, but the
    // project is not modified, so no copy comes back.
    at(ms += 5000);
    EXPECT_EQ(objectsInCopy(), -1);

    // A run that ends well leaves no copy.
    edit();
    at(ms += 100);
    at(ms += 3000);
    EXPECT_EQ(objectsInCopy(), edits);
    service->applicationEnd();
    EXPECT_EQ(objectsInCopy(), -1);
}

// A copy that cannot be written is tried again while the project holds unsaved work; the
// user is told once while the writes keep failing, and again once one went through.
TEST_F(EditServiceRecoverCopyTest, FailingWritesAreToldOnceAndTriedAgain)
{
    const std::string copy = System::toNarrow(service->recoverCopy.path());
    const std::vector<std::wstring> told { L"復元用コピーの保存に失敗しました\n\n[Note]\nRecover copy to " + wide(copy)
        + L"\nIs a directory\n\n[Place]\nEdit::RecoverCopy::write()" };
    // A folder under the copy's own name makes each write fail, with the reason that ends the
    // expected message.
    fs::create_directory(copy); // nothing can be written there
    edit();
    at(0);
    at(2500);
    at(3000); // the look after the write tells
    EXPECT_EQ(ui.errors, told);
    int ms = 3500;
    for (; ms < 12000; ms += 500) {
        // From 3500 to 11500 this adds edits at 4000, 6000, 8000 and 10000. New work starts new
        // attempts that fail too, and still no second message may appear.
        if (ms % 2000 == 0)
            edit();
        at(ms);
    }
    EXPECT_EQ(ui.errors, told) << "told once while it keeps failing";

    // Without another edit the copy is written once it can be.
    fs::remove(copy);
    at(ms += 500);
    at(ms += 2500);
    EXPECT_EQ(objectsInCopy(), edits);
    EXPECT_EQ(ui.errors, told);

    // Failing again after that is news.
    fs::remove(copy);
    fs::create_directory(copy);
    edit();
    at(ms += 500);
    at(ms += 2500);
    // As with the first failure, it is the look after the failed write that brings the message, so
    // one more look is needed.
    at(ms += 500);
    ASSERT_EQ(ui.errors.size(), 2u);
    EXPECT_EQ(ui.errors[1], told[0]);
    fs::remove(copy);
}

// Before a plug-in's call on the main thread the copy takes the edits it lacks at once,
// except inside an edit, where the project is half changed.
TEST_F(EditServiceRecoverCopyTest, CatchesUpAtOnceBeforeCodeThatMayNeverReturn)
{
    edit();
    service->keepRecoverCopyCurrent();
    EXPECT_EQ(objectsInCopy(), -1) << "not started: the run keeps no copy";
    service->applicationBegin();
    // The start has cleared the project, and the object of the first edit went with it. That is
    // why the copy holds 1 object here and 2 after the next edit, not 2 and 3.
    edit();
    service->keepRecoverCopyCurrent();
    EXPECT_EQ(objectsInCopy(), 1) << "on disk without waiting for a pause";
    edit();
    {
        Edit::UpdateSection section(*service);
        // Called while the section is open, so the edit made just before it must wait. The same
        // call after the section has closed brings the copy up to 2 objects.
        service->keepRecoverCopyCurrent();
    }
    EXPECT_EQ(objectsInCopy(), 1) << "inside an edit the copy from before it stands";
    service->keepRecoverCopyCurrent();
    EXPECT_EQ(objectsInCopy(), 2);
    // The time of the last write shows whether the file was touched again. With no new edit the
    // call has to leave it alone, which keeps it cheap to make often.
    const auto written = fs::last_write_time(System::toNarrow(service->recoverCopy.path()));
    service->keepRecoverCopyCurrent();
    EXPECT_EQ(fs::last_write_time(System::toNarrow(service->recoverCopy.path())), written) << "nothing new";
    service->applicationEnd();
}

// Where the work is once the run has ended, for the message of an end that cannot wait.
TEST_F(EditServiceRecoverCopyTest, TheKeptWorkIsWhereTheEndLeftIt)
{
    struct Case {
        const char* name;
        bool crashed;
        int modified;
        int resume;
        std::wstring kept;
    };
    const std::wstring project = wide(folder.file("film.vtp2"));
    // A crash outweighs the rest and points to the recover file. Otherwise an unmodified project
    // is in its own file, whether or not a resume file is kept. Changes are in the resume file
    // when that option is on, and with it off they are nowhere, which the empty path says.
    const Case cases[] = {
        { "saved", false, 0, 0, project },
        { "saved, resume kept", false, 0, 1, project },
        { "changes given up", false, 1, 0, L"" },
        { "changes in the resume file", false, 1, 1, service->resumeFile() },
        { "crashed", true, 1, 1, service->recoverFile() },
    };
    service->project.path = project;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit::EditService::exceptionFlag = c.crashed ? 1 : 0;
        undo.modified = c.modified;
        service->editResume = c.resume;
        EXPECT_EQ(service->keptWorkPlace(), c.kept);
    }
    Edit::EditService::exceptionFlag = 0;
}

TEST_F(EditServiceRecoverCopyTest, AfterACrashNothingMoreIsWrittenAndTheCopyStays)
{
    edit();
    at(0);
    at(2500);
    ASSERT_EQ(objectsInCopy(), 1);
    Edit::EditService::exceptionFlag = 1;
    edit();
    at(6000);
    EXPECT_EQ(objectsInCopy(), 1);
    // The same call removes the copy in a run that ended well. Here the flag is set, so the copy
    // stays on disk.
    service->applicationEnd();
    EXPECT_EQ(objectsInCopy(), 1) << "the next start offers it";
}

TEST_F(EditServiceRecoverCopyTest, RecoveredWorkCountsAsChangedAndIsCopiedAgain)
{
    projectWithObjectOn(appData + "/recover.vtp2", 3);
    ui.ok = true;
    service->applicationBegin();
    ASSERT_EQ(layerOfFirstObject(), 3);
    EXPECT_EQ(undo.modified, 1) << "the recovered work is in no file of the user's";
    // No edit is made after the recovery. The project counting as modified is enough for a new
    // copy, which matters because the recover file itself is removed once it has been opened.
    at(0);
    at(2500);
    EXPECT_EQ(objectsInCopy(), 1);
    service->applicationEnd();
}

} // namespace
