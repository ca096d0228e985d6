// Project and scene files: round trips, malformed files, failed saves.
#include <clocale>
#include <filesystem>

#include <gtest/gtest.h>

#include "EditTestSupport.h"
#include "edit/GroupIdMap.h"
#include "edit/ProjectFile.h"
#include "edit/SectionFile.h"
#include "effect/item/EffectItemFile.h"
#include "foundation/FileName.h"
#include "foundation/TempDataFolders.h"
#include "support/CurrentFolder.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using EditTest::controlName;
using EditTest::inputName;
using TestSupport::readFile;

// Paths are UTF-8 std::string in the tests and std::wstring in the file functions, so each path
// crosses over here.
std::wstring wide(const std::string& path) { return System::toWide(path); }

// Two scenes besides the root: layers with settings, objects with sections, a group across
// layers, a control object, a focus object, a hidden layer past the last object, plug-in data.
void buildSample(EditTest::Host& host)
{
    auto& project = host.project;
    auto& root = host.scene();
    root.name = L"Root";
    root.background = { 1.0f, 0.5f, 0.0f, 1.0f };
    root.expandLayer(1).layer->name = L"背景";
    root.expandLayer(1).layer->volume = 50.0f;
    // Frames 0 to 99 with boundaries at 40 and 70 make three sections. Section index 1, which gets
    // the track value 12.0 below, begins at frame 40.
    auto a = root.createObject(inputName, 0, 0, 99);
    a->insertSection(40, nullptr);
    a->insertSection(70, nullptr);
    // The cast is unchecked. It holds because createObject was given inputName, which puts a
    // TestInput at effects[0].
    static_cast<EditTest::TestInput&>(*a->effects[0]).x.setValue(12.0, 1);
    static_cast<EditTest::TestInput&>(*a->effects[0]).text.fromString("こんにちは");
    a->name = L"first";
    auto b = root.createObject(inputName, 1, 10, 20);
    b->clipping = 1;
    b->camera = 0;
    EditTest::joinNewGroup({ a, b });
    auto c = root.createObject(controlName, 2, 5, 50);
    root.focusObject = b;
    // A loaded copy cannot have this flag, so a test that compares whole-project dumps must clear
    // it in the source first, or the dumps differ.
    root.expandLayer(6).layer->hide = 1; // after the last used layer: not written

    auto second = project.getOrCreateScene(3, Edit::SceneDefaults {});
    second->name = L"second";
    second->width = 640;
    second->height = 360;
    // Rate and scale form a fraction: 30000 / 1001 is about 29.97 frames per second. A reader that
    // mixed up or dropped the scale would show up here, because the scale is not 1.
    second->videoRate = 30000;
    second->videoScale = 1001;
    second->cameraView[0] = 5.0f;
    second->expandLayer(0).layer->lock = 1;
    // The two objects touch without overlapping: d ends on frame 8 and e starts on frame 9.
    // Objects that overlap on one layer would not all survive a load.
    auto d = second->createObject(inputName, 0, 3, 8);
    auto e = second->createObject(inputName, 0, 9, 30);
    EditTest::joinNewGroup({ d, e });
    project.getOrCreateScene(5, Edit::SceneDefaults {});
    // The value contains the separator itself, so it comes back whole only if the reader splits a
    // line at its first equals sign.
    project.pluginData["plugin-b"]["key"] = "value=with=equals";
    project.pluginData["plugin-a"]["x"] = "1";
    project.previewScene = 3;
    for (const auto& scene : project.getSceneList())
        scene->updateLayer();
}

std::string dumpProject(const Edit::Project& project)
{
    // One Dumper serves all scenes of a project. The scene's id, name and order are added here as
    // a header line. The dump of a scene cannot show its id, since the scene file test expects
    // equal dumps from scenes 3 and 7.
    EditTest::Dumper dump;
    std::string text;
    for (const auto& scene : project.getSceneList())
        text += "scene " + std::to_string(scene->id) + " " + System::toNarrow(scene->name) + " order "
            + std::to_string(scene->displayOrder) + "\n" + dump(*scene);
    return text;
}

// GoogleTest builds a new fixture for each test, so files in the folder and changes to the host
// project never reach another test. The host is the source side; tests that load a project do so
// into a second Host.
class ProjectFileTest : public ::testing::Test {
protected:
    TestSupport::TempFolder folder;
    EditTest::Host host;
};

// Two checks back each other up: equal dumps show that the model survives, and equal bytes show
// that a save after a load writes the same text, including anything the dump leaves out.
TEST_F(ProjectFileTest, ProjectSavesLoadsAndSavesAgainByteIdentical)
{
    buildSample(host);
    const std::string first = folder.file("first.vtp2");
    // The path is part of the saved text, as the file key of the project section, and it is taken
    // from this member. It must be set before saving for the loaded project to report it.
    host.project.path = wide(first);
    Edit::ProjectFile::saveProjectFile(host.project, wide(first));

    EditTest::Host loaded;
    const auto result = Edit::ProjectFile::loadProjectFile(loaded.project, wide(first));
    EXPECT_FALSE(result.partial);
    EXPECT_EQ(readFile(first).find("layer=6"), std::string::npos) << "a layer after the last used one is not written";
    host.scene().expandLayer(6).layer->hide = 0;
    EXPECT_EQ(dumpProject(host.project), dumpProject(loaded.project));
    EXPECT_EQ(loaded.project.path, wide(first));
    EXPECT_EQ(loaded.project.previewScene, 3);
    EXPECT_EQ(loaded.project.pluginData["plugin-b"]["key"], "value=with=equals");
    // One group across two layers comes back as one group.
    auto& root = *loaded.project.findScene(0);
    const auto& a = root.getLayerSlot(0).objects.at(0);
    const auto& b = root.getLayerSlot(1).objects.at(0);
    // Checked before the comparison because two missing groups would also compare equal.
    ASSERT_TRUE(a->group);
    EXPECT_EQ(a->group, b->group);
    // Focus is compared as a pointer, so the loaded scene must focus the very object in its layer
    // 1 slot, not an equal copy.
    EXPECT_EQ(root.focusObject, b);

    const std::string second = folder.file("second.vtp2");
    // Both projects save to the same name in turn, so the stored path cannot make the bytes
    // differ. The loaded project's output is copied aside before the source project overwrites it,
    // and the two files are then compared.
    Edit::ProjectFile::saveProjectFile(loaded.project, wide(first));
    std::filesystem::copy_file(first, second);
    host.project.path = wide(first);
    Edit::ProjectFile::saveProjectFile(host.project, wide(first));
    EXPECT_EQ(readFile(first), readFile(second));
}

TEST_F(ProjectFileTest, EmptyProjectWritesProjectAndOneScene)
{
    const std::string path = folder.file("empty.vtp2");
    Edit::ProjectFile::saveProjectFile(host.project, wide(path));
    const std::string text = readFile(path);
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the file
    // starts with this text. The rest of the scene section is left open. The CRLF line ends are
    // part of the expectation.
    EXPECT_EQ(
        text.rfind(
            "[project]\r\nversion=2002600\r\nfile=\r\ndisplay.scene=0\r\npreview.scene=0\r\n[scene.0]\r\nscene=0\r\n",
            0),
        0u);
    // The single slot an empty scene starts with has default settings and no objects, so neither a
    // layer section nor an object section may appear.
    EXPECT_EQ(text.find("[layer."), std::string::npos);
    EXPECT_EQ(text.find("[0]"), std::string::npos);
}

// The root scene goes first whatever its stored order, and the others are ranked by theirs. Stored
// 7, 5, 2, 9 for scenes 0 to 3 become 0, 2, 1, 3: scene 2 (order 2) comes right after the root,
// then scene 1 (5), then scene 3 (9).
TEST_F(ProjectFileTest, DisplayOrdersAreRenumberedAfterLoading)
{
    const std::string scene = "video.width=100\r\nvideo.height=100\r\nvideo.rate=30\r\nvideo.scale=1\r\n";
    const std::string path = folder.write("orders.vtp2",
        "[scene.0]\r\nscene=0\r\ndisplay.order=7\r\n" + scene + "[scene.1]\r\nscene=1\r\ndisplay.order=5\r\n" + scene
            + "[scene.2]\r\nscene=2\r\ndisplay.order=2\r\n" + scene + "[scene.3]\r\nscene=3\r\ndisplay.order=9\r\n"
            + scene);
    EditTest::Host loaded;
    Edit::ProjectFile::loadProjectFile(loaded.project, wide(path));
    EXPECT_EQ(loaded.project.findScene(0)->displayOrder, 0);
    EXPECT_EQ(loaded.project.findScene(1)->displayOrder, 2);
    EXPECT_EQ(loaded.project.findScene(2)->displayOrder, 1);
    EXPECT_EQ(loaded.project.findScene(3)->displayOrder, 3);
    // The text has no project section and so no file key. The path stays empty instead of taking
    // the name the file was loaded from.
    EXPECT_TRUE(loaded.project.path.empty());
}

TEST_F(ProjectFileTest, SceneFileRoundTripIntoAnotherIdIgnoresStoredSceneKeys)
{
    buildSample(host);
    const std::string path = folder.file("s.scene");
    auto source = host.project.findScene(3);
    Edit::ProjectFile::saveSceneFile(wide(path), *source);
    // Makes sure the foreign id really is in the file; without it, the check that scene 7 keeps
    // its own id would prove nothing.
    EXPECT_NE(readFile(path).find("scene=3"), std::string::npos);

    EditTest::Host target;
    auto fresh = target.project.getOrCreateScene(7, Edit::SceneDefaults {});
    const auto result = Edit::ProjectFile::loadSceneFile(wide(path), *fresh);
    EXPECT_FALSE(result.partial);
    EXPECT_EQ(fresh->id, 7);
    // Each side gets a new Dumper, so nothing kept from dumping one scene can affect the text of
    // the other.
    EXPECT_EQ(EditTest::Dumper()(*source), EditTest::Dumper()(*fresh));
    EXPECT_EQ(fresh->width, 640);
    EXPECT_EQ(fresh->videoScale, 1001);

    // Saved again from id 7, read into another scene 7 and saved to the same path: same bytes.
    const std::string again = folder.file("again.scene");
    Edit::ProjectFile::saveSceneFile(wide(again), *fresh);
    const std::string bytes = readFile(again);
    EditTest::Host third;
    auto copy = third.project.getOrCreateScene(7, Edit::SceneDefaults {});
    Edit::ProjectFile::loadSceneFile(wide(again), *copy);
    // The byte comparison needs equal display orders on both sides, so the order is copied from
    // the scene that wrote the file, whatever the load made of it.
    copy->displayOrder = fresh->displayOrder;
    Edit::ProjectFile::saveSceneFile(wide(again), *copy);
    EXPECT_EQ(readFile(again), bytes);
}

TEST_F(ProjectFileTest, SceneFileWithoutSceneSectionIsRefused)
{
    // The text is well formed and has an object section; the only thing wrong is that no scene
    // section exists, so the refusal must come from that.
    const std::string path = folder.write("bad.scene", "[0]\r\nlayer=0\r\nframe=0,1\r\n");
    auto scene = host.project.getOrCreateScene(4, Edit::SceneDefaults {});
    try {
        Edit::ProjectFile::loadSceneFile(wide(path), *scene);
        // Reached only when the load returns normally. FAIL records the failure and leaves the
        // test, so a file that is accepted by mistake cannot pass unnoticed.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("scene section not found."), std::string::npos);
    }
}

// Each case: a file text, whether the whole load fails (and with which text) or only
// objects are dropped, and how many objects survive in the root scene.
struct MalformedCase {
    const char* name;
    // A std::string and not a char pointer, because the garbage cases contain a zero byte that
    // would end a C string.
    std::string text;
    // Searched for as a part of the exception's message, so the message may say more around it.
    const char* error; // the whole load fails with this text; null: loads
    // This and the object count are compared only when the load succeeds; cases with an error text
    // leave them at false and 0.
    bool partial;
    // Summed over all layers of the scene.
    int objects;
};

// Ends inside the scene section, so keys appended directly, such as audio.rate, belong to the
// scene until another header follows. The "truncated header" case keeps 40 characters: the first
// three lines take 38, which leaves just "vi" of the next key.
const std::string goodScene
    = "[scene.0]\r\nscene=0\r\nvideo.width=1920\r\nvideo.height=1080\r\nvideo.rate=30\r\nvideo.scale=1\r\n";
// Names an effect the test host can create. With any other name the object would be dropped, as in
// the "unknown effect" case, and the object counts would be wrong.
std::string effectOf(const std::string& n) { return "[" + n + ".0]\r\neffect.name=テスト入力\r\n"; }
// Keys must end with a line break, because the effect's header is appended straight after them.
// object("0", "layer=0\r\nframe=0,10\r\n") gives section [0] with both keys, then section [0.0]
// with the effect name.
std::string object(const std::string& n, const std::string& keys) { return "[" + n + "]\r\n" + keys + effectOf(n); }

// Bad scene values and bad layer sections fail the whole load, while a bad object costs only
// itself and sets partial. An impossible layer number therefore has two outcomes: in a layer
// section it is an error, in an object section the object is dropped.
std::vector<MalformedCase> malformedCases()
{
    // A frame list needs at least two numbers, none negative, each above the one before: 0,0,5 and
    // 0,3,3,9 are both dropped. Of two overlapping objects the earlier one stays. Numbering ends
    // at the first gap, so with objects 0, 1 and 3 only two load, and this does not count as
    // partial. The garbage text is given an explicit length because its first byte is zero.
    return {
        // Opened as an empty project, a save would overwrite it.
        { "empty file", "", Edit::ProjectFile::notProjectFile, false, 0 },
        { "truncated mid line", goodScene + "[0]\r\nlayer=0\r\nfra", nullptr, true, 0 },
        { "truncated header", goodScene.substr(0, 40), "the file is cut short.", false, 0 },
        { "scene without id", "[scene.0]\r\nvideo.width=10\r\n", "ini file parameter undefined.", false, 0 },
        { "width not a number",
            "[scene.0]\r\nscene=0\r\nvideo.width=wide\r\nvideo.height=10\r\nvideo.rate=30\r\nvideo.scale=1\r\n",
            "invalid format", false, 0 },
        { "zero rate", "[scene.0]\r\nscene=0\r\nvideo.width=10\r\nvideo.height=10\r\nvideo.rate=0\r\nvideo.scale=1\r\n",
            "out of range", false, 0 },
        { "zero scale",
            "[scene.0]\r\nscene=0\r\nvideo.width=10\r\nvideo.height=10\r\nvideo.rate=30\r\nvideo.scale=0\r\n",
            "out of range", false, 0 },
        { "huge width",
            "[scene.0]\r\nscene=0\r\nvideo.width=2000000000\r\nvideo.height=10\r\nvideo.rate=30\r\nvideo.scale=1\r\n",
            "out of range", false, 0 },
        { "negative audio rate", goodScene + "audio.rate=-5\r\n", "out of range", false, 0 },
        { "zero audio rate", goodScene + "audio.rate=0\r\n", "out of range", false, 0 },
        { "zero width",
            "[scene.0]\r\nscene=0\r\nvideo.width=0\r\nvideo.height=10\r\nvideo.rate=30\r\nvideo.scale=1\r\n",
            "out of range", false, 0 },
        { "height one past the limit",
            "[scene.0]\r\nscene=0\r\nvideo.width=10\r\nvideo.height=16385\r\nvideo.rate=30\r\nvideo.scale=1\r\n",
            "out of range", false, 0 },
        { "negative scene id",
            "[scene.0]\r\nscene=-4\r\nvideo.width=10\r\nvideo.height=10\r\nvideo.rate=30\r\nvideo.scale=1\r\n",
            "out of range", false, 0 },
        { "layer section out of range", goodScene + "[layer.0]\r\nlayer=100000\r\n", "invalid layer index.", false, 0 },
        { "layer section negative", goodScene + "[layer.0]\r\nlayer=-1\r\n", "invalid layer index.", false, 0 },
        { "object layer out of range", goodScene + object("0", "layer=2147483647\r\nframe=0,10\r\n"), nullptr, true,
            0 },
        { "one frame", goodScene + object("0", "layer=0\r\nframe=10\r\n"), nullptr, true, 0 },
        { "end before start", goodScene + object("0", "layer=0\r\nframe=20,10\r\n"), nullptr, true, 0 },
        { "boundary on the edge", goodScene + object("0", "layer=0\r\nframe=0,0,5\r\n"), nullptr, true, 0 },
        { "repeated boundary", goodScene + object("0", "layer=0\r\nframe=0,3,3,9\r\n"), nullptr, true, 0 },
        { "frame near the int32 limit", goodScene + object("0", "layer=0\r\nframe=2147483600,2147483647\r\n"), nullptr,
            true, 0 },
        { "negative frame", goodScene + object("0", "layer=0\r\nframe=-5,10\r\n"), nullptr, true, 0 },
        { "frame not a number", goodScene + object("0", "layer=0\r\nframe=0,ten\r\n"), nullptr, true, 0 },
        { "missing frame", goodScene + object("0", "layer=0\r\n"), nullptr, true, 0 },
        { "no effect", goodScene + "[0]\r\nlayer=0\r\nframe=0,10\r\n", nullptr, true, 0 },
        { "unknown effect", goodScene + "[0]\r\nlayer=0\r\nframe=0,10\r\n[0.0]\r\neffect.name=nothing\r\n", nullptr,
            true, 0 },
        { "overlapping objects",
            goodScene + object("0", "layer=0\r\nframe=0,10\r\n") + object("1", "layer=0\r\nframe=5,20\r\n"), nullptr,
            true, 1 },
        { "one bad among good",
            goodScene + object("0", "layer=0\r\nframe=0,10\r\n") + object("1", "layer=0\r\nframe=x\r\n")
                + object("2", "layer=1\r\nframe=0,10\r\n"),
            nullptr, true, 2 },
        { "gap in numbering",
            goodScene + object("0", "layer=0\r\nframe=0,10\r\n") + object("1", "layer=1\r\nframe=0,10\r\n")
                + object("3", "layer=2\r\nframe=0,10\r\n"),
            nullptr, false, 2 },
        { "zoom and grid zero are clamped",
            goodScene + "display.zoom=0\r\ndisplay.grid.width=0\r\ndisplay.tempo.beat=0\r\n", nullptr, false, 0 },
        { "camera of three numbers", goodScene + "display.camera=1,2,3\r\n", nullptr, false, 0 },
        { "binary garbage", std::string("\x00\xff\xfe[scene.0\x01\r\n=\r\n[", 12), Edit::ProjectFile::notProjectFile,
            false, 0 },
    };
}

TEST_F(ProjectFileTest, MalformedFilesLoadOrFailClearlyAndStayUnchanged)
{
    for (const auto& c : malformedCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("bad.vtp2", c.text);
        // A new target for each case, so objects from an earlier file cannot add to the count.
        EditTest::Host loaded;
        try {
            const auto result = Edit::ProjectFile::loadProjectFile(loaded.project, wide(path));
            // A case that should have failed but loaded is caught here; the catch block below
            // handles the opposite mistake.
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(result.partial, c.partial);
            int count = 0;
            auto& root = *loaded.project.findScene(0);
            for (int i = 0; i < root.layerCount(); ++i)
                count += static_cast<int>(root.getLayerSlot(i).objects.size());
            EXPECT_EQ(count, c.objects);
            // These limits hold after every successful load. The case that stores zero for zoom,
            // grid width and tempo beat relies on them to show that the values were raised and not
            // refused.
            EXPECT_GE(root.zoom.value, 1);
            EXPECT_GE(root.gridWidth, 1);
            EXPECT_GE(root.tempoBeatTime, 1);
            // The expected value is the default. The case with the camera list 1,2,3 would leave 3
            // here if a list of the wrong length were used in part, so such a list must be ignored
            // as a whole.
            EXPECT_EQ(root.cameraView[2], -1024.0f);
        } catch (const std::exception& e) {
            // Must stop the test when no error was expected, because searching for a null pointer
            // on the next line is undefined behaviour.
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // Stands outside the try block so that it runs after a refused load as well as after a
        // successful one.
        EXPECT_EQ(readFile(path), c.text) << "reading never changes the file";
    }
}

// A file that ends inside a section header: the header may have named the next effect of
// the object above it, so that object is dropped as incomplete, and the log names where the
// file was cut.
TEST_F(ProjectFileTest, FileCutInsideASectionHeaderDropsTheObjectAboveIt)
{
    // The text ends in section [1.0], the effect of object 1. Whatever is appended is therefore
    // read with object 1 as the last object above it.
    const std::string twoObjects
        = goodScene + object("0", "layer=0\r\nframe=0,10\r\n") + object("1", "layer=1\r\nframe=0,10\r\n");
    struct Case {
        const char* name;
        std::string text;
        int objects;
        // The text the log must contain; null means that the load must throw instead.
        const char* warning;
    };
    // The cut header "[2" would have started a new object, yet object 1 is dropped here too: the
    // reader cannot know whether the lost text belonged to it. With no section above the cut there
    // is no object to give up, and the whole load fails.
    const Case cases[] = {
        { "the next effect's header", twoObjects + "[1.", 1, "section [1.0] : it was cut short" },
        { "the next object's header", twoObjects + "[2", 1, "section [1.0] : it was cut short" },
        { "a header before any section", "[sce", 0, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("cut.vtp2", c.text);
        // Made anew for each case and before its load, so a warning from the previous case cannot
        // satisfy this one.
        TestSupport::LogCapture log;
        EditTest::Host loaded;
        try {
            const auto result = Edit::ProjectFile::loadProjectFile(loaded.project, wide(path));
            ASSERT_NE(c.warning, nullptr) << "loaded";
            EXPECT_TRUE(result.partial);
            int count = 0;
            auto& root = *loaded.project.findScene(0);
            for (int i = 0; i < root.layerCount(); ++i)
                count += static_cast<int>(root.getLayerSlot(i).objects.size());
            EXPECT_EQ(count, c.objects);
            EXPECT_TRUE(log.contains("WARN", c.warning));
            // The cut header has no usable name, so the warning has to name the last complete
            // section and not an empty one.
            EXPECT_FALSE(log.contains("WARN", "section []"));
        } catch (const std::exception& e) {
            // An exception is right only for the case without a warning text.
            EXPECT_EQ(c.warning, nullptr) << e.what();
        }
    }
}

TEST_F(ProjectFileTest, ManyScenesCannotMakeMillionsOfEmptyLayers)
{
    // A few kilobytes naming 200 scenes at the last layer each would make two million slots.
    std::string text = goodScene;
    // Layer 9999 is the last valid index, so each section alone is acceptable and only the sum
    // over the scenes is too large. A section is at most 44 bytes long, which keeps the whole list
    // under 9 KB.
    for (int i = 0; i < 200; ++i)
        text += "[layer." + std::to_string(i) + "]\r\nlayer=9999\r\nscene=" + std::to_string(i + 1) + "\r\nhide=1\r\n";
    const std::string path = folder.write("layers.vtp2", text);
    EditTest::Host loaded;
    try {
        Edit::ProjectFile::loadProjectFile(loaded.project, wide(path));
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("too many layers."), std::string::npos) << e.what();
    }
    // The exception alone is not enough: the slots might have been created before it was thrown.
    // Counting what is left in the project shows that the load stopped at the limit.
    int64_t slots = 0;
    for (const auto& [id, scene] : loaded.project.scenes)
        slots += scene->layerCount();
    // Every scene starts with one slot of its own.
    EXPECT_LE(slots, Edit::ProjectFile::slotLimit + static_cast<int64_t>(loaded.project.scenes.size()));
}

TEST_F(ProjectFileTest, MissingFileOrFolderIsAnError)
{
    EditTest::Host loaded;
    EXPECT_THROW(Edit::ProjectFile::loadProjectFile(loaded.project, wide(folder.file("none.vtp2"))), std::exception);
    // The path exists but is a folder. On some systems a folder can be opened for reading and
    // fails only at the first read, so this is a different route to the error than a missing file.
    EXPECT_THROW(Edit::ProjectFile::loadProjectFile(loaded.project, wide(folder.path())), std::exception);
}

TEST_F(ProjectFileTest, FailedSaveKeepsTheOldFile)
{
    buildSample(host);
    // A folder where the file should be, and a file where the folder should be.
    const std::string blockedFile = folder.file("is-a-folder.vtp2");
    std::filesystem::create_directory(blockedFile);
    EXPECT_THROW(Edit::ProjectFile::saveProjectFile(host.project, wide(blockedFile)), std::exception);
    // The failed save must not have removed the folder to make room for the file.
    EXPECT_TRUE(std::filesystem::is_directory(blockedFile));

    // A path below a plain file can never be created. The file that stands in the way must keep
    // its content, even if the save tries to prepare the folder first.
    const std::string plain = folder.write("plain", "not a folder");
    EXPECT_THROW(Edit::ProjectFile::saveProjectFile(host.project, wide(plain + "/x.vtp2")), std::exception);
    EXPECT_EQ(readFile(plain), "not a folder");
    EXPECT_THROW(Edit::ProjectFile::saveSceneFile(wide(plain + "/x.scene"), host.scene()), std::exception);
}

// The edit service expands a path's variables when it receives one; below it the path is
// used as it is. A relative path whose first folder is named like a variable then names that
// folder, for the project and for a scene file, in both directions.
TEST_F(ProjectFileTest, PathsAreUsedAsGivenEvenWhenAFolderIsNamedLikeAPathVariable)
{
    TestSupport::TempDataFolders variables;
    // Makes the relative paths below start in the temporary folder, so that "%Backup%/film.vtp2"
    // names a file in the folder created on the next line.
    TestSupport::CurrentFolder here(folder.path());
    std::filesystem::create_directory(folder.file("%Backup%"));
    buildSample(host);
    auto& scene = *host.project.findScene(3);
    Edit::ProjectFile::saveProjectFile(host.project, L"%Backup%/film.vtp2");
    Edit::ProjectFile::saveSceneFile(L"%Backup%/cut.scene", scene);
    // The place where the files would land if a save expanded the variable. The loop checks both
    // sides: each file exists under the literal folder name and is absent here.
    const std::string backupFolder = System::toNarrow(System::FileName::expanded(L"%Backup%"));
    for (const char* name : { "film.vtp2", "cut.scene" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(readFile(folder.file(std::string("%Backup%/") + name)).empty());
        EXPECT_FALSE(std::filesystem::exists(backupFolder + "/" + name));
    }

    EditTest::Host loaded;
    Edit::ProjectFile::loadProjectFile(loaded.project, L"%Backup%/film.vtp2");
    host.scene().expandLayer(6).layer->hide = 0; // not written: after the last used layer
    EXPECT_EQ(dumpProject(loaded.project), dumpProject(host.project));
    // The sample uses ids 0, 3 and 5, so 7 gives an empty scene to load into.
    auto fresh = loaded.project.getOrCreateScene(7, Edit::SceneDefaults {});
    Edit::ProjectFile::loadSceneFile(L"%Backup%/cut.scene", *fresh);
    EXPECT_EQ(EditTest::Dumper()(*fresh), EditTest::Dumper()(scene));
}

TEST_F(ProjectFileTest, FramesOfASavedObjectListBoundariesAsAbsoluteFrames)
{
    auto object = host.scene().createObject(inputName, 0, 100, 200);
    object->insertSection(150, nullptr);
    const std::string path = folder.file("frames.vtp2");
    Edit::ProjectFile::saveProjectFile(host.project, wide(path));
    // The boundary is written as 150, its frame in the scene, not as 50, its distance from the
    // object's start. Searching for the line end too makes sure nothing follows the end frame.
    EXPECT_NE(readFile(path).find("frame=100,150,200\r\n"), std::string::npos);
}

// An effect holding two file paths.
class FileEffect : public Effect::EffectBase {
public:
    FileEffect()
        : EffectBase(L"ファイル", typeInput, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<FileEffect>(); }
    // Both items are constructed with the item list of the base class, which exists before them.
    // Code that knows only EffectBase can reach the paths through that list.
    Effect::EffectItemFile first { items, L"first", L"" };
    Effect::EffectItemFile second { items, L"second", L"" };
};

// A path is rewritten only if its file is missing, it lies under the old project folder and the
// callback agrees. A/media/gone.png becomes B/media/gone.png, while A/media/there.png exists and
// stays. The new target need not exist: nothing is ever created in B.
TEST_F(ProjectFileTest, MovedProjectRelinksMissingFilesUnderTheOldFolderOnce)
{
    const std::string oldFolder = folder.file("A");
    const std::string newFolder = folder.file("B");
    std::filesystem::create_directories(oldFolder + "/media");
    folder.write("A/media/there.png", "x");
    auto effect = std::make_shared<FileEffect>();
    auto object = host.scene().addObject(0, 0, 10);
    // The test keeps its own pointer to the effect, so it can read the paths after the update
    // without searching the scene.
    object->effects.push_back(effect);
    host.scene().updateLayer();

    for (const bool agree : { false, true }) {
        SCOPED_TRACE(agree);
        // Both paths are set again in each round, so neither answer starts from what the other one
        // left behind.
        effect->first.setFilePath(wide(oldFolder + "/media/gone.png"));
        effect->second.setFilePath(wide(oldFolder + "/media/there.png"));
        int asked = 0;
        Edit::ProjectFile::updateEffectItemFilePath(
            host.project, wide(newFolder + "/p.vtp2"), wide(oldFolder + "/p.vtp2"), [&] {
                ++asked;
                return agree;
            });
        // One question in total, whichever answer it gets; the file that still exists must not
        // cause a second one.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(effect->first.path, wide((agree ? newFolder : oldFolder) + "/media/gone.png"));
        EXPECT_EQ(effect->second.path, wide(oldFolder + "/media/there.png"));
    }
}

// Fractions in the project file keep a decimal point when the user's locale writes a comma.
TEST_F(ProjectFileTest, NumbersAreWrittenAndReadWithAPointWhateverTheUserLocale)
{
    buildSample(host);
    auto& root = host.scene();
    // 37.5, -12.25, 128.5 and 2.75 are exact in binary floating point, so the comparisons after
    // loading can ask for equality without a tolerance.
    root.getLayerSlot(1).layer->volume = 37.5f;
    root.getLayerSlot(1).layer->balance = -12.25f;
    root.tempoBeatPerMinute = 128.5f;
    root.cameraView[1] = 2.75f;
    const std::string plain = folder.file("plain.vtp2");
    host.project.path = wide(plain);
    // Written before the locale changes, this file is the reference for both later saves.
    Edit::ProjectFile::saveProjectFile(host.project, wide(plain));
    const std::string expected = readFile(plain);
    // The reference itself must have decimal points; otherwise two files that are wrong in the
    // same way would compare equal.
    ASSERT_NE(expected.find("volume=37.5"), std::string::npos) << expected;
    ASSERT_NE(expected.find("balance=-12.25"), std::string::npos) << expected;

    // Restores the locale when it goes out of scope, also when the test is skipped or an assertion
    // ends it early. The locale belongs to the whole process and would otherwise leak into later
    // tests.
    struct CommaLocale {
        CommaLocale()
            : previous(std::setlocale(LC_ALL, nullptr))
            , active(std::setlocale(LC_ALL, "de_DE.UTF-8"))
        {
        }
        ~CommaLocale() { std::setlocale(LC_ALL, previous.c_str()); }
        // Must stay declared before active: members are initialised in declaration order, and the
        // old name has to be read before the locale is switched. It is a copy because a later
        // setlocale call may overwrite the string the query returned.
        std::string previous;
        // setlocale returns null and changes nothing when the locale is not installed, which makes
        // this false.
        bool active;
    } comma;
    if (!comma.active)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";

    const std::string local = folder.file("local.vtp2");
    // The project's path member still names the plain file, so the stored path is the same and the
    // bytes can match although the target differs.
    Edit::ProjectFile::saveProjectFile(host.project, wide(local));
    EXPECT_EQ(readFile(local), expected);

    EditTest::Host loaded;
    // Loading also runs under the comma locale. A number parser that followed it would stop at the
    // point and read 37.5 as 37.
    EXPECT_FALSE(Edit::ProjectFile::loadProjectFile(loaded.project, wide(plain)).partial);
    const auto& slot = loaded.project.findScene(0)->getLayerSlot(1);
    EXPECT_EQ(slot.layer->volume, 37.5f);
    EXPECT_EQ(slot.layer->balance, -12.25f);
    EXPECT_EQ(loaded.project.findScene(0)->tempoBeatPerMinute, 128.5f);
    EXPECT_EQ(loaded.project.findScene(0)->cameraView[1], 2.75f);
    Edit::ProjectFile::saveProjectFile(loaded.project, wide(local));
    EXPECT_EQ(readFile(local), expected);
}

// Scene files share the readers of the project file: bad values are refused or dropped in
// the same way, and reading never changes the file.
TEST_F(ProjectFileTest, MalformedSceneFilesLoadOrFailClearlyAndStayUnchanged)
{
    // Unlike the project cases, the section is named [scene] without a number and carries no id;
    // the caller chooses the scene to fill.
    const std::string header = "[scene]\r\nvideo.width=64\r\nvideo.height=48\r\nvideo.rate=30\r\nvideo.scale=1\r\n";
    // Empty and garbage texts fail here for want of a scene section, not with the project reader's
    // message. In the mixed case, object 1 (5 to 20) overlaps object 0 (0 to 10) and is dropped,
    // so two of three remain.
    const std::vector<MalformedCase> cases = {
        { "empty file", "", "scene section not found.", false, 0 },
        { "binary garbage", std::string("\x00\xff\xfe[scene\x01\r\n=\r\n[", 16), "scene section not found.", false, 0 },
        { "zero rate", "[scene]\r\nvideo.width=10\r\nvideo.height=10\r\nvideo.rate=0\r\nvideo.scale=1\r\n",
            "out of range", false, 0 },
        { "huge width", "[scene]\r\nvideo.width=2000000000\r\nvideo.height=10\r\nvideo.rate=30\r\nvideo.scale=1\r\n",
            "out of range", false, 0 },
        { "zero width", "[scene]\r\nvideo.width=0\r\nvideo.height=10\r\nvideo.rate=30\r\nvideo.scale=1\r\n",
            "out of range", false, 0 },
        { "zero sampling rate", header + "audio.rate=0\r\n", "out of range", false, 0 },
        { "layer section out of range", header + "[layer.0]\r\nlayer=100000\r\n", "invalid layer index.", false, 0 },
        { "object layer out of range", header + object("0", "layer=2147483647\r\nframe=0,10\r\n"), nullptr, true, 0 },
        { "frame near the int32 limit", header + object("0", "layer=0\r\nframe=2147483600,2147483647\r\n"), nullptr,
            true, 0 },
        { "one bad among good",
            header + object("0", "layer=0\r\nframe=0,10\r\n") + object("1", "layer=0\r\nframe=5,20\r\n")
                + object("2", "layer=1\r\nframe=0,10\r\n"),
            nullptr, true, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("bad.scene", c.text);
        EditTest::Host loaded;
        // The scene exists before the load, and the counts below are taken from it and not from
        // the root scene.
        auto scene = loaded.project.getOrCreateScene(2, Edit::SceneDefaults {});
        try {
            const auto result = Edit::ProjectFile::loadSceneFile(wide(path), *scene);
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(result.partial, c.partial);
            int count = 0;
            for (int i = 0; i < scene->layerCount(); ++i)
                count += static_cast<int>(scene->getLayerSlot(i).objects.size());
            EXPECT_EQ(count, c.objects);
        } catch (const std::exception& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(readFile(path), c.text) << "reading never changes the file";
    }
}

} // namespace
