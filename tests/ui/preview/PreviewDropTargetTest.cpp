// Files dropped on the preview, with the real edit service, effect registry and built-in
// effects: which drops are taken, and media files becoming objects layer by layer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "RootScene.h"
#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "catalogue/MovieLoad.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/output/MovieOutput.h"
#include "foundation/EventService.h"
#include "foundation/FileName.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "render/RenderVideoWorker.h"
#include "ui/preview/PreviewDropTarget.h"

namespace {

// Sets up a 64 × 48 scene with the cursor at frame 10 and a few occupied layers. Each test creates
// the video worker itself before it asks for the services.
class PreviewDropTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.emplace([](const std::wstring&) {}, Effect::BuiltinEffects::classes());
        Edit::EffectManager::installOperations();
        edit = std::make_unique<Edit::EditService>(&*events, &undo, nullptr);
        // The effect name decides whether a file counts as media: a png gets the image input
        // effect, and the empty name for other extensions means unsupported.
        edit->commandHooks.inputEffectNameForFile = [](const std::wstring& path) {
            return System::FileName::getExtension(path) == L"png" ? std::wstring(L"画像ファイル") : std::wstring();
        };
        // The section stays open to the end of SetUp, so all the scene changes below fall inside
        // it.
        Edit::UpdateSection section(*edit);
        section.updateLayer = true;
        auto root = PreviewTest::currentRootScene(*edit, 64, 48);
        // The first two objects cover frame 10 on layers 0 and 1, which makes layer 2 the first
        // free one there.
        root->addObject(0, 0, 20);
        root->addObject(1, 5, 15);
        root->addObject(3, 30, 40); // layer 3 is free at frame 10
        root->cursorFrame = 10;
    }
    void TearDown() override
    {
        // The worker reads the edit service's display switches as it goes.
        video.reset();
        edit.reset();
        // Replaces the operations installed in SetUp, which are not held by the fixture and would
        // otherwise outlast it.
        Edit::EffectOperations::install({});
    }
    // Dereferences the worker, which is null after SetUp, so a test must fill video before calling
    // this.
    Component::PreviewServices services() { return { *edit, *events, *video, nullptr, nullptr, nullptr }; }
    // Reads the file item of the object's first effect, the input; an object whose input has no
    // such item gives an empty string.
    std::wstring fileOf(const Edit::Object& object)
    {
        for (const auto* item : object.effects.at(0)->items)
            if (item->name == L"ファイル")
                return System::toWide(item->toString());
        return {};
    }

    // Members are destroyed in reverse order, so the event and undo services, which the edit
    // service holds by pointer, must be declared before it.
    System::Singleton<Event::EventService>::Hold events;
    std::optional<Effect::EffectService> registry;
    Undo::UndoService undo { nullptr };
    std::unique_ptr<Edit::EditService> edit;
    // Never asked to render here; the services need one.
    std::unique_ptr<Render::RenderVideoWorker> video;
};

TEST_F(PreviewDropTargetTest, WhichDropsAreTaken)
{
    video = std::make_unique<Render::RenderVideoWorker>(*edit, Render::RenderVideoWorker::Settings {});
    auto all = services();
    Component::PreviewDropTarget target(all);
    struct Row {
        std::vector<std::wstring> paths;
        const wchar_t* hint;
    };
    // An empty hint means the drop is refused. One supported file is enough for the mixed png and
    // txt drop to be accepted at this stage, although dropping an unsupported file can still fail
    // later.
    const Row rows[] = {
        { { L"/l/ja.vtl2" }, L"言語ファイルを設定" },
        { { L"/l/ja.vtl2", L"/l/en.vtl2" }, L"" }, // a language file only alone
        { { L"/p/cut.vtp2" }, L"プロジェクトを開く" },
        { { L"/a/move.object" }, L"レイヤーに追加" },
        { { L"/m/still.png", L"/m/notes.txt" }, L"レイヤーに追加" },
        { { L"/m/notes.txt" }, L"" },
        { {}, L"" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(target.dropOver(row.paths), row.hint)
            << (row.paths.empty() ? "none" : System::toNarrow(row.paths[0]));
}

TEST_F(PreviewDropTargetTest, MediaFilesLandOnConsecutiveLayersFromTheFirstFreeOne)
{
    video = std::make_unique<Render::RenderVideoWorker>(*edit, Render::RenderVideoWorker::Settings {});
    auto all = services();
    Component::PreviewDropTarget target(all);
    // Layers 0 and 1 are occupied at the cursor, so the three files go to layers 2, 3 and 4.
    EXPECT_EQ(target.startLayer(), 2);
    ASSERT_TRUE(target.drop({ L"/m/a.png", L"/m/b.png", L"/m/c.png" }));
    const auto& scene = *edit->currentScene();
    const wchar_t* expected[] = { L"/m/a.png", L"/m/b.png", L"/m/c.png" };
    for (int i = 0; i < 3; ++i) {
        const auto& slot = scene.getLayerSlot(2 + i).objects;
        std::shared_ptr<Edit::Object> made;
        // Layer 3 also holds the object from 30 to 40 made in SetUp, so the new one is picked out
        // by its start at the cursor.
        for (const auto& object : slot)
            if (object->start == 10)
                made = object;
        ASSERT_TRUE(made) << "layer " << 2 + i;
        EXPECT_EQ(fileOf(*made), expected[i]);
    }

    // An unsupported file ends the drop; what was made for the files before it stays.
    ASSERT_FALSE(target.drop({ L"/m/d.png", L"/m/data.bin", L"/m/e.png" }));
    // Layers 0 to 4 are now taken at frame 10, so d.png lands on layer 5. The drop then fails at
    // data.bin and e.png is never reached, which leaves layer 6 empty.
    EXPECT_EQ(scene.getLayerSlot(5).objects.size(), 1u);
    EXPECT_TRUE(scene.getLayerSlot(6).objects.empty());
}

// The movie input as if its decoder had found one sound track (no decoder runs here).
class MovieWithSound : public Effect::MovieLoad {
public:
    // Instances must be of this class again, or they would lose the track answer below.
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<MovieWithSound>(); }
    int getAudioTrackInfo(int) override { return 1; }
};

// A movie dropped on the preview keeps its sound, or puts it on an object of its own when
// the timeline's option says so.
TEST_F(PreviewDropTargetTest, ADroppedMoviesSoundGoesToItsOwnObjectWhenTheTimelineSaysSo)
{
    auto classes = Effect::BuiltinEffects::classes();
    classes[L"動画ファイル"] = [] { return std::make_shared<MovieWithSound>(); };
    classes[L"映像再生"] = [] { return std::make_shared<Effect::MovieOutput>(); };
    // The effect classes are handed over at construction, so the replaced movie factories need a
    // new registry.
    registry.reset();
    registry.emplace([](const std::wstring&) {}, std::move(classes));
    // Replaces the fixture's hook: in this test only mp4 files count as media.
    edit->commandHooks.inputEffectNameForFile = [](const std::wstring& path) {
        return System::FileName::getExtension(path) == L"mp4" ? std::wstring(L"動画ファイル") : std::wstring();
    };
    video = std::make_unique<Render::RenderVideoWorker>(*edit, Render::RenderVideoWorker::Settings {});
    for (const bool separate : { false, true }) {
        SCOPED_TRACE(separate ? "separated" : "kept together");
        {
            // Clears the previous round's objects, so that layer 0 is free again and both rounds
            // start alike. The section closes with this block, before the drop begins.
            Edit::UpdateSection section(*edit);
            section.updateLayer = true;
            edit->currentScene()->clearAll();
            edit->currentScene()->cursorFrame = 10;
        }
        auto all = services();
        // The option differs per round, so the services and the drop target are built anew inside
        // the loop.
        all.separateVideoAudio = [separate] { return separate; };
        Component::PreviewDropTarget target(all);
        ASSERT_TRUE(target.drop({ L"/m/clip.mp4" }));
        const auto& scene = *edit->currentScene();
        ASSERT_EQ(scene.getLayerSlot(0).objects.size(), 1u);
        const auto& movie = *scene.getLayerSlot(0).objects.front();
        EXPECT_EQ(fileOf(movie), L"/m/clip.mp4");
        // The second effect is the output. With the sound kept, it is the one that plays picture
        // and sound together; when separated, the movie gets the plain drawing effect.
        EXPECT_EQ(movie.effects.at(1)->name, std::wstring(separate ? L"標準描画" : L"映像再生"));
        if (separate) {
            // The separated sound takes the layer right after the movie's, with the audio playback
            // effect as its output.
            ASSERT_EQ(scene.getLayerSlot(1).objects.size(), 1u);
            EXPECT_EQ(scene.getLayerSlot(1).objects.front()->effects.at(1)->name, std::wstring(L"音声再生"));
        } else {
            // No second object may appear when the sound stays with the movie, or it would be
            // played twice.
            EXPECT_TRUE(scene.getLayerSlot(1).objects.empty());
        }
    }
}

} // namespace
