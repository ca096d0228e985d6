// The order and the context in which the scene walk has the object worker draw objects:
// cameras (deferred, depth-sorted, flat ones after), group ranges, object time controls,
// nested renders and scenes rendered inside themselves.
#include "render/VideoSceneWalk.h"

#include <gtest/gtest.h>

#include <climits>
#include <future>

#include "builtin/output/SimpleOutput.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "render/RenderHarness.h"
#include "render/RenderWorkerBaseProbe.h"
#include "render/TestEffects.h"
#include "support/LogCapture.h"

namespace RenderTest {
namespace {

// Places objects and controls in a small test scene, has the scene rendered, and compares what the
// inputs wrote to a shared log with the expected order, time, group and camera state. Since the
// recording inputs yield no picture, the log is the evidence, except in the last test, which reads
// the frame's texture back. Tests render either a whole frame through the harness or a nested
// scene posted to the walking thread. After a nested walk the object worker must be flushed before
// the log is taken, and taking it also empties it.
class VideoSceneWalkTest : public RenderGpuTest {
protected:
    void SetUp() override
    {
        // The base may skip the test here, and then no harness is made.
        RenderGpuTest::SetUp();
        if (!IsSkipped())
            harness(64, 48);
    }
    // The effects go in as input first and output second. input() and the camera test, which swaps
    // effects[1], rely on that order.
    std::shared_ptr<Edit::Object> recorded(int layer, int start, int end, const wchar_t* name)
    {
        std::shared_ptr<Edit::Object> object;
        harness_->change([&](Edit::Scene& s) {
            object = s.addObject(layer, start, end);
            object->name = name;
            object->effects = { std::make_shared<RecordingInput>(log), std::make_shared<Effect::VideoOutput>() };
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
        });
        return object;
    }
    // Returns the effect itself, so that a test can set its hook after placing it or read its
    // counters after a render. The range counts layers after the control's own: 5 on layer 1
    // covers layers 2 to 6.
    std::shared_ptr<TestControl> control(
        int layer, int start, int end, const wchar_t* controlName, int range, const wchar_t* name = L"")
    {
        auto effect = std::make_shared<TestControl>(controlName, range);
        harness_->change([&](Edit::Scene& s) {
            auto object = s.addObject(layer, start, end);
            object->name = name;
            object->hasLayerRange = 1;
            object->effects = { effect };
        });
        return effect;
    }
    // The unchecked cast holds only for objects made by recorded(), whose first effect is a
    // RecordingInput.
    static RecordingInput& input(Edit::Object& object) { return static_cast<RecordingInput&>(*object.effects[0]); }

    // Shared because the inputs, and instances created from them, hold the same log.
    std::shared_ptr<DrawLog> log = std::make_shared<DrawLog>();
};

TEST_F(VideoSceneWalkTest, ObjectsUnderACameraAreDrawnByDepthThenTranslucentOnesThenFlatOnes)
{
    recorded(0, 0, 0, L"back");
    auto camera = control(1, 0, 0, L"カメラ制御", 5);
    auto near = recorded(2, 0, 0, L"near");
    auto far = recorded(3, 0, 0, L"far");
    auto translucent = recorded(4, 0, 0, L"translucent");
    auto flat = recorded(5, 0, 0, L"flat");
    auto simple = recorded(6, 0, 0, L"simple");
    recorded(7, 0, 0, L"after");
    // Larger z is farther away, so 500 is drawn before 100. The translucent object is farthest at
    // 900 yet comes after both, because transparency puts it behind the opaque ones in the order.
    harness_->change([&](Edit::Scene&) {
        RenderHarness::set(RenderHarness::outputOf(*near).z, 100);
        RenderHarness::set(RenderHarness::outputOf(*far).z, 500);
        RenderHarness::set(RenderHarness::outputOf(*translucent).z, 900);
        RenderHarness::set(RenderHarness::outputOf(*translucent).transparency, 50);
        flat->camera = 0;
        // The flat output never goes through the camera.
        simple->effects[1] = std::make_shared<Effect::SimpleOutput>();
        // The swapped-in output did not go through the resizing in recorded(), so it is done here.
        Edit::EffectManager::resizeItemValues(*simple->effects[1], simple->sectionCount());
    });
    harness_->render(0);
    const auto drawn = log->take();
    std::vector<std::wstring> order;
    for (const auto& d : drawn)
        order.push_back(d.name);
    EXPECT_EQ(
        order, (std::vector<std::wstring> { L"back", L"far", L"near", L"translucent", L"flat", L"simple", L"after" }));
    for (const auto& d : drawn)
        EXPECT_EQ(d.underCamera, d.name == L"far" || d.name == L"near" || d.name == L"translucent")
            << std::string(d.name.begin(), d.name.end());
    EXPECT_EQ(camera->controls, 2); // once when met, once after the objects it covers
}

TEST_F(VideoSceneWalkTest, AGroupCoversItsRangeAndARangeOfZeroCoversEveryLaterLayer)
{
    // Range 1 on layer 0 ends at layer 1, which leaves layer 2 without a group. Range 0 on layer 3
    // still reaches layer 40.
    control(0, 0, 0, L"グループ制御", 1, L"narrow");
    recorded(1, 0, 0, L"inside");
    recorded(2, 0, 0, L"outside");
    control(3, 0, 0, L"グループ制御", 0, L"wide");
    recorded(40, 0, 0, L"far below");
    harness_->render(0);
    const auto drawn = log->take();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].group, L"narrow");
    EXPECT_EQ(drawn[1].group, L"");
    EXPECT_EQ(drawn[2].group, L"wide");
}

TEST_F(VideoSceneWalkTest, AnObjectTimeControlRemapsOnlyTheLayersOfItsRange)
{
    // Frame 40 lies past the control's own end of 20 but inside both objects' 0 to 50, so the
    // remapped object is still drawn.
    auto time = control(3, 0, 20, L"時間制御(オブジェクト)", 1);
    time->onPreInput = [](Render::RenderSection& s) {
        s.frame = 40;
        s.time = 40;
    };
    recorded(4, 0, 50, L"remapped");
    recorded(5, 0, 50, L"plain");
    harness_->render(7);
    const auto drawn = log->take();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].frame, 40);
    EXPECT_EQ(drawn[1].frame, 7);
}

TEST_F(VideoSceneWalkTest, ANestedRenderEvaluatesObjectsAtTheRequestedTimeWithinTheirEnd)
{
    // At time 10.5 the first object is past its end, so its time is held at 10 and the excess of
    // 0.5 becomes the overrun. The second runs to 20 and keeps 10.5.
    recorded(0, 0, 10, L"ended");
    recorded(1, 0, 20, L"running");
    std::promise<void> walked;
    auto& worker = harness_->worker();
    Edit::Scene& scene = harness_->scene();
    worker.walkingThread().post(9, [&] {
        worker.renderNestedScene(scene, 10, 10.5, INT_MAX);
        walked.set_value();
    });
    ASSERT_EQ(walked.get_future().wait_for(RenderHarness::timeout), std::future_status::ready);
    // The promise only tells that the walk has returned; the draws happen on the object worker, so
    // they must finish before the log is read.
    worker.objectWorker().flush();
    const auto drawn = log->take();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_DOUBLE_EQ(drawn[0].time, 10);
    EXPECT_EQ(drawn[0].overrun, 1); // 0.5 rounded away from zero
    EXPECT_DOUBLE_EQ(drawn[1].time, 10.5);
    EXPECT_EQ(drawn[1].frame, 10);
    EXPECT_EQ(drawn[1].overrun, 0);
}

TEST_F(VideoSceneWalkTest, AScenePartRenderedInsideItselfIsRefusedOnTheSecondLevel)
{
    TestSupport::LogCapture logs;
    auto self = recorded(0, 0, 10, L"self");
    int nestings = 0;
    auto& worker = harness_->worker();
    // The hook runs again for each pass that reaches the object. The top pass makes it 1, the
    // nested pass 2, and the render asked for by that second call is refused before the hook can
    // run again.
    input(*self).onPreInput = [&](Render::RenderSection& s) {
        ++nestings;
        worker.renderNestedScene(*s.scene, s.frame, s.time, INT_MAX);
    };
    harness_->render(0);
    worker.walkingThread().flush(); // the request's last log line is written after the delivery
    EXPECT_EQ(nestings, 2); // the top pass and the first nested one; the second is refused
    int warnings = 0;
    for (const auto& line : logs.lines())
        warnings
            += line.type == "WARN" && line.text.find("recursive scene. index=1000000000 num=2") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // A key left behind would make later renders of the scene look recursive.
    EXPECT_EQ(Render::RenderWorkerBaseProbe::recursionKeyCount(worker), 0u);
}

TEST_F(VideoSceneWalkTest, ALayerLimitBelowZeroVisitsNoLayerButStillClearsTheFrame)
{
    // The object sits on layer 0, the lowest one used here, so a limit of -1 excludes even that.
    recorded(0, 0, 10, L"object");
    harness_->change([](Edit::Scene& s) { s.background = { 0, 0, 1, 1 }; });
    std::promise<void> walked;
    auto& worker = harness_->worker();
    // Declared outside the task so that the buffer outlives the walk and its texture can still be
    // read below.
    auto nested = std::shared_ptr<Render::PreInputBuffer>();
    worker.walkingThread().post(9, [&] {
        nested = worker.renderNestedScene(harness_->scene(), 0, 0, -1);
        walked.set_value();
    });
    ASSERT_EQ(walked.get_future().wait_for(RenderHarness::timeout), std::future_status::ready);
    worker.objectWorker().flush();
    EXPECT_TRUE(log->take().empty());
    auto& buffer = dynamic_cast<Render::RenderVideoWorker::RenderingBuffer&>(*nested);
    ASSERT_TRUE(buffer.getTexture());
    TestSupport::Image frame;
    std::promise<void> read;
    // The texture is read in an object worker task, and the promise keeps the test from looking at
    // the image before it is filled.
    worker.postObjectTask([&] {
        frame = TestSupport::readImage(buffer.getTexture());
        read.set_value();
    });
    ASSERT_EQ(read.get_future().wait_for(RenderHarness::timeout), std::future_status::ready);
    EXPECT_TRUE(TestSupport::imageMatches(
        "layer-limit", frame, TestSupport::uniform({ 0, 0, 1, 1 }), RenderHarness::frameTolerance));
}

} // namespace
} // namespace RenderTest
