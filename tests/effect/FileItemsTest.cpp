// File, figure, mask and pattern items: value texts, path expansion, scenes through the
// project's lookup, dropped files, and the render-time decisions that need no pipeline.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "effect/context/RenderContext.h"
#include "effect/context/SceneLookup.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemFigureSelect.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "effect/item/EffectItemMediaFile.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "support/LogCapture.h"

namespace {

using Effect::EffectItemList;

// Gives the items a small figure list and a scene table, so no project is needed. The scene
// lookup, mask renderer and media access are static hooks, which is why TearDown resets all three.
class FileItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Figures are numbered from 1 here. The items store these numbers in figureIndex, so 1 is
        // the first figure and not the second.
        figures.insert(1, L"円");
        figures.insert(2, L"四角形");
        figures.insert(3, L"三角形");
        // Two lookups over the same map: name to number, then number to name. Both answer nullopt
        // for an unknown scene. They read the map at each call through this, so they must be gone
        // before the fixture is.
        Effect::SceneLookup::set({
            [this](const std::wstring& name) -> std::optional<int> {
                for (const auto& [number, sceneName] : scenes)
                    if (sceneName == name)
                        return number;
                return std::nullopt;
            },
            [this](int number) -> std::optional<std::wstring> {
                auto found = scenes.find(number);
                if (found == scenes.end())
                    return std::nullopt;
                return found->second;
            },
        });
    }
    void TearDown() override
    {
        // The installed lambdas capture the fixture or a test's locals by reference and would
        // dangle if they stayed for the next test.
        Effect::SceneLookup::set({});
        Effect::EffectItemMaskSelect::setRenderer({});
        Effect::EffectItemMediaFile::setMediaAccess({});
    }
    // Takes its argument by value because expandVariable edits the string in place. Expected paths
    // are built with it, so the tests do not depend on where the folders lie on a machine.
    static std::wstring expanded(std::wstring path)
    {
        System::FileName::expandVariable(path);
        return path;
    }

    Effect::EffectItemSelect::SharedList figures;
    // Scene 0 is the main scene, which may not serve as a mask or a picture. The tests use it for
    // that case.
    std::map<int, std::wstring> scenes { { 0, L"Root" }, { 1, L"シーン1" }, { 2, L"intro" } };
    EffectItemList items;
};

TEST_F(FileItems, FilePathsAreKeptExpanded)
{
    // The default passed to the constructor is expanded just like a path read later, so item.path
    // holds no leading variable.
    Effect::EffectItemFile item(items, L"file", L"*.png", L"%Default%/x.png");
    EXPECT_EQ(item.path, expanded(L"%Default%/x.png"));
    EXPECT_NE(item.path.substr(0, 1), L"%");
    item.fromString("/media/clip.mp4");
    EXPECT_EQ(item.toString(), "/media/clip.mp4");
    item.fromString("%Figure%/star.svg");
    EXPECT_EQ(item.path, expanded(L"%Figure%/star.svg"));
    // An empty path is a valid choice for a plain file item and clears it. getFilePath then gives
    // an empty string, not the null that an item without a file gives.
    item.setFilePath(L"");
    EXPECT_EQ(item.path, L"");
    EXPECT_STREQ(item.getFilePath(), L"");
    auto copy = item.clone();
    EXPECT_EQ(copy->to<Effect::EffectItemFile>().fileFilter, item.fileFilter);
}

TEST_F(FileItems, FigureSelectTakesFigureNamesAndFigureFiles)
{
    Effect::EffectItemFigureSelect item(items, L"図形", &figures, nullptr);
    // With no default name given, the first figure of the list is chosen.
    EXPECT_EQ(item.figureIndex, 1);
    // lmo picks the reader: true for the older format, false for the current one.
    struct Case {
        const char* text;
        bool lmo;
        int figure;
        std::string printed;
    };
    // The cases share one item and run in order, so the state carries over. The older reader takes
    // a list number as well as a name: "2" gives the second figure, while "99" is out of the list
    // and falls back to the first. The last case reads an empty text, which changes nothing, so
    // the file /b.svg of the case before is still printed.
    const Case cases[] = {
        { "三角形", false, 3, "三角形" },
        { "/shapes/star.svg", false, -1, "/shapes/star.svg" },
        { "nothing", false, Effect::EffectItemComboFile::unlistedFigure, "nothing" }, // kept by name
        { "2", true, 2, "四角形" },
        { "99", true, 1, "円" },
        { "三角形", true, 3, "三角形" },
        { "/b.svg", true, -1, "/b.svg" },
        { "", false, -1, "/b.svg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.lmo)
            item.fromLmoString(c.text, L"type", L"図形", false);
        else
            item.fromString(c.text);
        EXPECT_EQ(item.figureIndex, c.figure);
        EXPECT_EQ(item.toString(), c.printed);
        // Choosing a listed figure must also drop the earlier file, or two choices would be held
        // at once.
        if (c.figure >= 0) {
            EXPECT_TRUE(item.path.empty());
        }
    }
    item.fromString("円");
    // Unlike a plain file item, an empty path is ignored here and the figure stays. A real path
    // replaces it and sets the index to -1.
    item.setFilePath(L"");
    EXPECT_EQ(item.figureIndex, 1);
    item.setFilePath(L"/c.svg");
    EXPECT_EQ(item.figureIndex, -1);

    // The default can also be given by name, passed as a pointer, in which case that figure is
    // chosen and not the first.
    const std::wstring square = L"四角形";
    Effect::EffectItemFigureSelect named(
        items, L"図形", &figures, nullptr, &square, Effect::EffectItem::typeScriptFigure);
    EXPECT_EQ(named.figureIndex, 2);
    // Pins the numeric code of typeScriptFigure.
    EXPECT_EQ(named.type, 17);
    // Set directly to a number the list does not have, a state that reading a text cannot produce.
    named.figureIndex = 7;
    TestSupport::LogCapture log;
    EXPECT_EQ(named.toString(), ""); // reads back as nothing changed
    EXPECT_TRUE(log.contains("WARN", "figure 7 of [図形] is not in its list"));
}

TEST_F(FileItems, MaskSelectReadsFiguresScenesFilesAndCacheBuffers)
{
    Effect::EffectItemMaskSelect item(items, L"マスクの種類", &figures, nullptr);
    EXPECT_EQ(item.figureIndex, 1);
    EXPECT_EQ(item.sceneIndex, -1);
    struct Case {
        const char* text;
        int figure;
        int scene;
        std::string printed;
    };
    // One item runs through the cases, so each choice must also undo the one before. At most one
    // of figure and scene is set: files and cache buffers leave both at -1 and are told by their
    // path. The same file comes twice so that the unlisted name is both entered from a file and
    // left for one.
    const Case cases[] = {
        { "四角形", 2, -1, "四角形" },
        { "intro", -1, 2, "intro" },
        { "*cache1", -1, -1, "*cache1" },
        { "/masks/m.png", -1, -1, "/masks/m.png" },
        { "unknown", Effect::EffectItemMaskSelect::unlistedFigure, -1, "unknown" }, // kept by name
        { "/masks/m.png", -1, -1, "/masks/m.png" },
        { "円", 1, -1, "円" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        item.fromString(c.text);
        EXPECT_EQ(item.figureIndex, c.figure);
        EXPECT_EQ(item.sceneIndex, c.scene);
        EXPECT_EQ(item.toString(), c.printed);
    }
    item.setScene(42); // no such scene: back to the first figure
    EXPECT_EQ(item.sceneIndex, -1);
    EXPECT_EQ(item.figureIndex, 1);
    // An existing scene takes over from the figure, whose index goes to -1.
    item.setScene(1);
    EXPECT_EQ(item.sceneIndex, 1);
    EXPECT_EQ(item.figureIndex, -1);
    // The empty path is ignored, so the scene chosen above stays.
    item.setFilePath(L"");
    EXPECT_EQ(item.sceneIndex, 1);
}

TEST_F(FileItems, MaskRenderingGoesToThePipelineExceptForWhatNamesNothing)
{
    // Records each request that reaches the pipeline, as the path or, when there is none, as the
    // scene number.
    std::vector<std::wstring> asked;
    // The first function renders a mask and the second preloads its source. The null buffer it
    // returns looks like a refusal, so the recorded requests are what tell the two apart.
    Effect::EffectItemMaskSelect::setRenderer({
        [&](const Effect::EffectItemMaskSelect& item, Effect::RenderContext&, int, int) {
            asked.push_back(item.path.empty() ? std::to_wstring(item.sceneIndex) : item.path);
            return std::shared_ptr<Media::ResourceBuffer>();
        },
        [&](const Effect::EffectItemMaskSelect& item, Effect::RenderContext&) {
            asked.push_back(L"preload " + item.path);
        },
    });
    Effect::EffectItemMaskSelect item(items, L"mask", &figures, nullptr);
    Effect::RenderContext section;
    item.setScene(0);
    EXPECT_EQ(item.renderMask(section, 10, 10), nullptr); // the main scene is never a mask
    // A cache buffer is passed on for rendering but not for preloading, so "*buf" appears once in
    // the expected list although both calls are made.
    item.fromString("*buf");
    item.renderMask(section, 10, 10);
    item.preloadSource(section); // cache buffers need no preloading
    item.setFilePath(L"/m.png");
    item.preloadSource(section);
    // setFilePath left no figure and no scene, so clearing the path leaves an item that names
    // nothing. It gives null without asking the renderer.
    item.path.clear();
    EXPECT_EQ(item.renderMask(section, 10, 10), nullptr);
    EXPECT_EQ(asked, (std::vector<std::wstring> { L"*buf", L"preload /m.png" }));
}

// A figure this machine lacks is kept by name through copies and saves, draws nothing with
// a WARN line, and gives way to any choice the user makes.
TEST_F(FileItems, FigureNamesTheListLacksAreKeptUntilAnotherChoice)
{
    std::vector<std::wstring> asked;
    Effect::EffectItemMaskSelect::setRenderer({
        [&](const Effect::EffectItemMaskSelect& item, Effect::RenderContext&, int, int) {
            // Recorded by figure number, so a request made for an unlisted figure would show up in
            // the final comparison.
            asked.push_back(std::to_wstring(item.figureIndex));
            return std::shared_ptr<Media::ResourceBuffer>();
        },
        {},
    });
    Effect::EffectItemFigureSelect figure(items, L"図形", &figures, nullptr);
    Effect::EffectItemMaskSelect mask(items, L"マスク", &figures, nullptr);
    // How each item is chosen anew: by a listed name, a scene (mask only) or a file.
    struct Choice {
        const char* what;
        std::function<void(Effect::EffectItem&)> choose;
        std::string printed;
    };
    const Choice choices[] = {
        { "figure name", [](Effect::EffectItem& item) { item.fromString("三角形"); }, "三角形" },
        { "file", [](Effect::EffectItem& item) { item.setFilePath(L"/f.svg"); }, "/f.svg" },
        { "scene",
            [](Effect::EffectItem& item) {
                // The figure item has no scenes, so it takes a listed figure in this case instead.
                if (auto* m = dynamic_cast<Effect::EffectItemMaskSelect*>(&item))
                    m->setScene(2);
                else
                    item.fromString("円");
            },
            "" },
    };
    // The casts give both entries the same base pointer type, which the braced list needs.
    for (Effect::EffectItem* item :
        { static_cast<Effect::EffectItem*>(&figure), static_cast<Effect::EffectItem*>(&mask) }) {
        for (const Choice& choice : choices) {
            SCOPED_TRACE(System::toNarrow(item->name) + " " + choice.what);
            // A new capture for each choice, so a warning from an earlier round cannot satisfy the
            // check.
            TestSupport::LogCapture log;
            item->fromString("Star Only Elsewhere");
            EXPECT_TRUE(log.contains("WARN", "figure [Star Only Elsewhere]"));
            EXPECT_EQ(item->toString(), "Star Only Elsewhere");
            const auto copy = item->clone();
            EXPECT_TRUE(copy->equals(*item));
            EXPECT_EQ(copy->toString(), "Star Only Elsewhere");
            // Both unlisted names get the same marker in figureIndex, so equals has to compare the
            // kept names as well.
            item->fromString("Another Elsewhere");
            EXPECT_FALSE(copy->equals(*item));

            choice.choose(*item);
            // Scene 2 is named "intro" and applies to the mask, while the figure item fell back to
            // 円.
            const std::string printed = choice.printed.empty() ? (item == &mask ? "intro" : "円") : choice.printed;
            EXPECT_EQ(item->toString(), printed);
            // The copy still holds the unlisted name here. Copying an ordinary choice over it must
            // drop that name, or toString would go on printing it.
            copy->copyValue(*item);
            EXPECT_TRUE(copy->equals(*item));
            EXPECT_EQ(copy->toString(), printed);
        }
    }

    Effect::RenderContext section;
    mask.fromString("Star Only Elsewhere");
    // Starts after fromString has logged its own warning, so the line found below comes from
    // renderMask.
    TestSupport::LogCapture log;
    EXPECT_EQ(mask.renderMask(section, 10, 10), nullptr);
    EXPECT_TRUE(log.contains("WARN", "figure [Star Only Elsewhere] is not in this machine's figure list"));
    mask.fromString("四角形");
    mask.renderMask(section, 10, 10);
    // One request, for figure 2: the unlisted figure was stopped before the renderer was asked.
    EXPECT_EQ(asked, (std::vector<std::wstring> { L"2" }));
}

TEST_F(FileItems, MaskTimeStretchesTheSceneOverTheObject)
{
    EXPECT_DOUBLE_EQ(Effect::EffectItemMaskSelect::fitTime(2.0, false, 10.0, 4.0), 2.0);
    // The time is scaled by scene length over object length: 2 * 10 / 4 = 5, so a 10-second scene
    // fits a 4-second object. Without the flag the time passes through, and an object of no length
    // gives 0, not a division by zero.
    EXPECT_DOUBLE_EQ(Effect::EffectItemMaskSelect::fitTime(2.0, true, 10.0, 4.0), 5.0);
    EXPECT_DOUBLE_EQ(Effect::EffectItemMaskSelect::fitTime(2.0, true, 10.0, 0.0), 0.0);
}

TEST_F(FileItems, MediaFileTakesScenesAndFiles)
{
    Effect::EffectItemMediaFile item(items, L"pattern", L"*.png;*.mp4");
    EXPECT_EQ(item.toString(), "");
    item.fromString("シーン1");
    EXPECT_EQ(item.sceneIndex, 1);
    EXPECT_EQ(item.toString(), "シーン1");
    // A stale count from the earlier source. Choosing a new source must reset it to 0, or it would
    // be used for the wrong file.
    item.frameCount = 5;
    item.fromString("/v/clip.mp4");
    EXPECT_EQ(item.sceneIndex, -1);
    EXPECT_EQ(item.frameCount, 0);
    EXPECT_EQ(item.toString(), "/v/clip.mp4");
    // Neither a scene name nor a text with an extension, so it is ignored and the file stays.
    item.fromString("nodot");
    EXPECT_EQ(item.toString(), "/v/clip.mp4");
    // A scene that does not exist empties the item: the earlier file is gone as well, and there is
    // no fallback as with the mask item.
    item.setScene(9);
    EXPECT_EQ(item.sceneIndex, -1);
    EXPECT_EQ(item.toString(), "");

    Effect::EffectItemMediaFile same(items, L"pattern", L"");
    same.fromString("intro");
    item.fromString("intro");
    same.frameCount = 3;
    EXPECT_TRUE(item.equals(same)); // the frame count is not part of the value
}

TEST_F(FileItems, MediaFrameCountIsTakenOnceAndLoopsWrapAtTheDuration)
{
    // Counts the file lookups, to show when the item asks again.
    int calls = 0;
    using Access = Effect::EffectItemMediaFile::MediaAccess;
    Access access;
    access.describeFile = [&](const std::wstring& path) -> std::optional<Access::FileTiming> {
        ++calls;
        return path == L"/v/90.mp4" ? std::optional<Access::FileTiming>({ 90, 30, 1 }) : std::nullopt;
    };
    access.describeScene = [](int scene) -> std::optional<Access::SceneTiming> {
        return Access::SceneTiming { scene * 100, 30, 1 };
    };
    Effect::EffectItemMediaFile::setMediaAccess(access);
    Effect::EffectItemMediaFile item(items, L"pattern", L"");
    item.setFilePath(L"/v/unknown.mp4");
    // The file is unknown, so the count stays 0. This is the first lookup.
    item.updateFrameCount();
    EXPECT_EQ(item.frameCount, 0);
    item.setFilePath(L"/v/90.mp4");
    item.updateFrameCount();
    // The count is already 90, so this call does not ask again. With the lookup for the unknown
    // file that makes two in all.
    item.updateFrameCount();
    EXPECT_EQ(item.frameCount, 90);
    EXPECT_EQ(calls, 2);
    item.setScene(2);
    item.updateFrameCount();
    // A new scene resets the count, and describeScene reports 2 * 100 frames for it.
    EXPECT_EQ(item.frameCount, 200);

    // A 90-frame video at 30 frames per second lasts 3 seconds: 4 seconds in is 1 second.
    EXPECT_DOUBLE_EQ(Effect::EffectItemMediaFile::loopTime(4.0, true, 90, 3.0), 1.0);
    EXPECT_DOUBLE_EQ(Effect::EffectItemMediaFile::loopTime(4.0, false, 90, 3.0), 4.0);
    // A single frame has nothing to loop, and a zero duration cannot be divided by, so the time
    // comes back unchanged in both cases.
    EXPECT_DOUBLE_EQ(Effect::EffectItemMediaFile::loopTime(4.0, true, 1, 3.0), 4.0);
    EXPECT_DOUBLE_EQ(Effect::EffectItemMediaFile::loopTime(4.0, true, 90, 0.0), 4.0);
}

TEST_F(FileItems, MediaPicturesFollowTheObjectTimeInTheRenderedScene)
{
    using Access = Effect::EffectItemMediaFile::MediaAccess;
    using Picture = Effect::EffectItemMediaFile::Picture;
    std::vector<std::string> asked;
    // Turns a request into text: the file or scene, then either "still" or the time.
    // std::to_string prints six decimals, hence "1.000000" in the expected list.
    const auto describe = [](const Picture& p) {
        return (p.path.empty() ? "scene " + std::to_string(p.scene) : System::toNarrow(p.path))
            + (p.still ? " still" : " at " + std::to_string(p.time));
    };
    Access access;
    access.describeFile = [](const std::wstring& path) -> std::optional<Access::FileTiming> {
        if (path == L"/v/90.mp4")
            return Access::FileTiming { 90, 30, 1 };
        if (path == L"/v/still.png")
            return Access::FileTiming { 1, 1, 1 };
        return std::nullopt;
    };
    access.describeScene = [](int scene) -> std::optional<Access::SceneTiming> {
        return scene <= 2 ? std::optional<Access::SceneTiming>({ 59, 30, 1 }) : std::nullopt; // two seconds
    };
    access.getImage = [&](const Picture& p) {
        asked.push_back("get " + describe(p));
        return std::shared_ptr<Media::ResourceBuffer>();
    };
    access.preloadImage = [&](const Picture& p) { asked.push_back("preload " + describe(p)); };
    Effect::EffectItemMediaFile::setMediaAccess(access);
    // Replaces the fixture's table: no name is found, but numbers up to 2 exist, which is enough
    // for setScene.
    Effect::SceneLookup::set({ [](const std::wstring&) { return std::optional<int>(); },
        [](int number) { return number <= 2 ? std::optional<std::wstring>(L"s") : std::nullopt; } });

    // The object starts at frame 100, so frame 220 is 120 frames in, and 120 / 30 gives the 4
    // seconds used throughout.
    Effect::ObjectFrames object { 100, 400, {} };
    Effect::VideoContext section;
    section.object = &object;
    section.frame = 220; // 4 seconds into the object at 30 frames per second
    section.sceneRate = 30;
    section.sceneScale = 1;

    Effect::EffectItemMediaFile item(items, L"pattern", L"");
    EXPECT_EQ(item.getImage(section, true), nullptr); // nothing chosen: the caches are not asked
    item.setFilePath(L"/v/90.mp4");
    EXPECT_DOUBLE_EQ(item.getMediaTime(section, true), 4.0) << "the frame count is not known yet";
    // Fetching the picture also takes the frame count. Once it is known, looping applies and 4
    // seconds in a 3-second video become 1, where the call before still gave 4.
    item.getImage(section, true);
    EXPECT_DOUBLE_EQ(item.getMediaTime(section, true), 1.0);
    EXPECT_DOUBLE_EQ(item.getMediaTime(section, false), 4.0);
    // Without looping the time stays at 4 seconds, past the end of the video.
    item.preloadImage(section, false);
    item.setFilePath(L"/v/still.png");
    // The file has one frame, so it is requested as a still and no time is passed on.
    item.getImage(section, true);
    item.setScene(2);
    // At 4 seconds a 2-second scene has just finished its second round, so the request is for time
    // 0.
    item.getImage(section, true); // the scene lasts (59 + 1) / 30 = 2 seconds
    item.setScene(0);
    item.getImage(section, true); // the main scene is never a picture of itself
    // Set to 0 to show that a missing rate gives time 0, not a division by zero.
    section.sceneRate = 0;
    item.setFilePath(L"/v/90.mp4");
    EXPECT_DOUBLE_EQ(item.getMediaTime(section, false), 0.0) << "no rate, no time";
    // Four requests for six picture calls: the item with nothing chosen and the main scene never
    // reach the media access.
    EXPECT_EQ(asked,
        (std::vector<std::string> { "get /v/90.mp4 at 1.000000", "preload /v/90.mp4 at 4.000000",
            "get /v/still.png still", "get scene 2 at 0.000000" }));
}

TEST_F(FileItems, DroppedFilesReachEveryFileBearingItem)
{
    Effect::EffectItemFile file(items, L"f", L"");
    Effect::EffectItemFigureSelect figure(items, L"g", &figures, nullptr);
    Effect::EffectItemMaskSelect mask(items, L"m", &figures, nullptr);
    Effect::EffectItemMediaFile media(items, L"p", L"");
    Effect::EffectItemCheck check(items, L"c", false);
    // Items enter this list on construction, so the loop covers all five, including the check item
    // that takes no files. Clones join no list, so cloning inside the loop does not disturb it.
    for (Effect::EffectItem* item : items) {
        SCOPED_TRACE(static_cast<int>(item->type));
        if (!item->acceptsFilePath()) {
            // An item that reports no file support must also refuse the path, so a caller has to
            // ask acceptsFilePath first.
            EXPECT_THROW(item->setFilePath(L"/drop/a.png"), std::exception);
            continue;
        }
        item->setFilePath(L"/drop/a.png");
        // The dropped path must come back the same way from the mask, figure and media items,
        // which can also hold other kinds of choice.
        EXPECT_STREQ(item->getFilePath(), L"/drop/a.png");
        EXPECT_EQ(item->toString(), "/drop/a.png");
        auto copy = item->clone();
        EXPECT_TRUE(copy->equals(*item));
    }
}

} // namespace
