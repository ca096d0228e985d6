// Edit commands issued on the main thread while the real video and audio render workers
// render frames of the same scene. Every requested frame arrives (no deadlock between the
// commands' exclusive lock and the walkers' shared one), and once the commands have put
// the scene back as it was, it renders to the same picture as before. Bounded by a fixed
// number of rounds; run under ThreadSanitizer it shows the workers only read the scene
// under the lock.
#include <atomic>
#include <chrono>
#include <future>

#include "EditCommandSupport.h"
#include "catalogue/InputSources.h"
#include "media/FigureList.h"
#include "media/MediaGpuFixture.h"
#include "media/PathData.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoWorker.h"
#include "support/GpuPixels.h"
#include "support/WaitableCount.h"

namespace {

constexpr auto timeout = std::chrono::seconds(60);

class EditCommandRenderStressTest : public EditCommandTest::Fixture {
protected:
    void SetUp() override
    {
        VETREL2_REQUIRE_GPU();
        EditCommandTest::Fixture::SetUp();
        systemConf_.loadFile(System::toWide(VETREL2_DATA "/system.conf"));
        direct3D_ = std::make_unique<System::Singleton<Media::Direct3DService>::Hold>(systemConf_, nullptr);
        samplers_ = std::make_unique<System::Singleton<Shader::SamplerStateList>::Hold>();
        blends_ = std::make_unique<System::Singleton<Shader::BlendStateList>::Hold>();
        rasterizers_ = std::make_unique<System::Singleton<Shader::RasterizerStateList>::Hold>();
        shaderSet_ = std::make_unique<System::Singleton<Shader::ShaderSet>::Hold>();
        Effect::InputSources::setFigures({ &Effect::InputSources::figureNames(), &figures_ });
        {
            Edit::UpdateSection section(*service);
            scene().width = 64;
            scene().height = 36;
            scene().videoRate = 30;
            scene().videoScale = 1;
        }
        video_ = std::make_unique<Render::RenderVideoWorker>(*service, Render::RenderVideoWorker::Settings {});
        audio_ = std::make_unique<Render::RenderAudioWorker>(*service, [] {});
    }
    void TearDown() override
    {
        audio_.reset();
        video_.reset();
        Effect::InputSources::setFigures({});
        shaderSet_.reset();
        rasterizers_.reset();
        blends_.reset();
        samplers_.reset();
        direct3D_.reset();
        EditCommandTest::Fixture::TearDown();
    }

    // Queues a frame of the scene on both workers; the deliveries are counted.
    void requestFrame(int frame)
    {
        requested_ += 2;
        video_->requestRenderingFrame(Render::RenderTaskType::other, 0, frame,
            [this](int, Media::RenderBuffer&, Anchor::AnchorSink*) { delivered_.add(); });
        audio_->requestRenderingAudio(
            Render::RenderTaskType::other, 0, frame, [this](int, Media::AudioBuffer&) { delivered_.add(); });
    }

    // The pixels of a frame, rendered on the video worker.
    std::vector<TestSupport::Rgba> picture(int frame)
    {
        auto read = std::make_shared<std::promise<std::vector<TestSupport::Rgba>>>();
        auto result = read->get_future();
        video_->requestRenderingFrame(
            Render::RenderTaskType::other, 0, frame, [read](int, Media::RenderBuffer& buffer, Anchor::AnchorSink*) {
                read->set_value(buffer.getTexture() ? TestSupport::readPixels(buffer.getTexture())
                                                    : std::vector<TestSupport::Rgba> {});
            });
        if (result.wait_for(timeout) != std::future_status::ready) {
            ADD_FAILURE() << "frame " << frame << " was not delivered";
            return {};
        }
        return result.get();
    }

    System::IniFile systemConf_;
    std::unique_ptr<System::Singleton<Media::Direct3DService>::Hold> direct3D_;
    std::unique_ptr<System::Singleton<Shader::SamplerStateList>::Hold> samplers_;
    std::unique_ptr<System::Singleton<Shader::BlendStateList>::Hold> blends_;
    std::unique_ptr<System::Singleton<Shader::RasterizerStateList>::Hold> rasterizers_;
    std::unique_ptr<System::Singleton<Shader::ShaderSet>::Hold> shaderSet_;
    std::vector<Resource::PathData> paths_ = Resource::PathData::createBuiltinPaths();
    Resource::FigureList figures_ { paths_ };
    std::unique_ptr<Render::RenderVideoWorker> video_;
    std::unique_ptr<Render::RenderAudioWorker> audio_;
    // The frames asked for (on the main thread) and those delivered.
    int requested_ = 0;
    TestSupport::WaitableCount delivered_;
};

TEST_F(EditCommandRenderStressTest, CommandsWhileTheRenderWorkersRenderTheScene)
{
    for (int layer = 0; layer < 4; ++layer)
        add(layer, 0, 99);
    const auto before = picture(0);
    ASSERT_FALSE(before.empty());
    // The figures are drawn: the picture is not empty.
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const TestSupport::Rgba& p) { return p.a > 0; }));

    auto edit = command();
    for (int round = 0; round < 25; ++round) {
        auto& s = scene();
        requestFrame(round % 60);
        service->clearSelection(false);
        select({ at(0, 0), at(1, 0) });
        edit.splitObject(50);
        requestFrame(55);
        edit.copyObject();
        edit.pasteObject(2, 200);
        edit.duplicateObject();
        requestFrame(200);
        edit.moveFocusObject(1, 1);
        s.focusObject = at(0, 0);
        edit.zoomFocusObject(1);
        edit.createSection(s.focusObject, 10);
        requestFrame(12);
        undo->undo(*service);
        undo->undo(*service);
        undo->redo(*service);
        service->clearSelection(false);
        service->selectObject(at(3, 0), false);
        edit.cutObject(true);
        requestFrame(1);
        edit.clearCache();
        // Back to the four objects of one layer each.
        selectEveryObject();
        edit.deleteObject();
        requestFrame(0);
        for (int layer = 0; layer < 4; ++layer)
            edit.createObject(L"図形", layer, 0, {});
        ASSERT_TRUE(effects->errors.empty());
    }
    ASSERT_TRUE(delivered_.waitFor(requested_, timeout)) << delivered_.count() << " frames arrived";
    // The scene holds the same four figures again: the same picture.
    const auto after = picture(0);
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (size_t i = 0; i < after.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            if (std::abs(after[i][c] - before[i][c]) > 1e-3f)
                ++differing;
    EXPECT_EQ(differing, 0);
}

} // namespace
