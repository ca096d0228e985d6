// Frame requests of the video render worker: stills replacing queued stills, late playback
// frames, missing scenes, failing walks, anchors by request type and scene pictures.
#include "render/RenderVideoWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "render/RecordingAnchors.h"
#include "render/RenderHarness.h"
#include "render/RenderWorkerBaseProbe.h"
#include "render/TestEffects.h"

namespace RenderTest {
namespace {

using Render::RenderTaskType;

// Frames delivered by the worker, and a wait for one of them.
class Deliveries {
public:
    // The lambda keeps a pointer to this object, so the object has to outlive the requests made
    // with it. The tag is how a test tells its requests apart, since the frame number passed in is
    // ignored.
    Render::RenderVideoWorker::FrameCallback callback(int tag)
    {
        return [this, tag](int, Media::RenderBuffer&, Anchor::AnchorSink* anchors) {
            // The call may come from a thread of the worker while the test thread waits or reads,
            // so the list is touched under the lock.
            std::lock_guard lock(mutex_);
            const auto* recording = dynamic_cast<RecordingAnchors*>(anchors);
            // The count is read now, at delivery, so anchors of a later frame cannot change it. A
            // null sink, or one of another type, is recorded as -1, which keeps it apart from a
            // recording sink that got no anchors (0).
            delivered_.push_back({ tag, recording ? recording->count.load() : -1 });
            changed_.notify_all();
        };
    }
    // The anchor count delivered with tag, or fails after the time-out.
    int waitFor(int tag)
    {
        std::unique_lock lock(mutex_);
        // -2 marks a request that never arrived; a delivered one gives -1 or its anchor count.
        int anchors = -2;
        // The condition is tested before the first sleep, so a frame delivered before this call is
        // found too. If a tag was delivered twice, the first delivery counts.
        const bool found = changed_.wait_for(lock, RenderHarness::timeout, [&] {
            for (const auto& [t, a] : delivered_)
                if (t == tag) {
                    anchors = a;
                    return true;
                }
            return false;
        });
        // A plain expectation, because a fatal assertion cannot be used in a function that returns
        // a value; after a time-out the test goes on with -2.
        EXPECT_TRUE(found) << "request " << tag << " was not delivered";
        return anchors;
    }
    std::vector<int> tags()
    {
        // The copy is made under the lock and keeps the order of delivery, which the tests compare
        // along with the tags.
        std::lock_guard lock(mutex_);
        std::vector<int> result;
        for (const auto& [t, a] : delivered_)
            result.push_back(t);
        return result;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<int, int>> delivered_;
};

using RenderVideoWorkerTest = RenderGpuTest;

// While request 0 is held in its decode, requests 1, 2 and 3 queue up behind it. Request 3 is a
// main preview like request 1 and takes its place, while the scene preview 2 belongs to another
// pane and stays. That leaves 0, 2, 3.
TEST_F(RenderVideoWorkerTest, AStillRequestReplacesTheQueuedStillOfItsPane)
{
    auto& h = harness(32, 32);
    Gate decode;
    h.media().decodeGate = &decode;
    h.addImage(0, 0, 10, h.solidImage("red", 8, 8, 255, 0, 0));
    Deliveries deliveries;
    // The first request stays in its walk until the decode is let through.
    h.worker().requestRenderingFrame(RenderTaskType::other, 0, 0, deliveries.callback(0));
    h.worker().requestRenderingFrame(RenderTaskType::mainPreview, 0, 1, deliveries.callback(1));
    h.worker().requestRenderingFrame(RenderTaskType::scenePreview, 0, 1, deliveries.callback(2));
    h.worker().requestRenderingFrame(RenderTaskType::mainPreview, 0, 2, deliveries.callback(3));
    decode.open();
    // Request 3 is expected last, so once it has arrived the list can be compared as a whole.
    deliveries.waitFor(3);
    EXPECT_EQ(deliveries.tags(), (std::vector<int> { 0, 2, 3 }));
}

// With the play frame at 12, frames 10 and 11 are behind and get no callback, while 12 itself is
// still in time. The request for frame 3 is of another type, so it is rendered although its number
// is lower; coming last, it also shows that the playback requests have been dealt with.
TEST_F(RenderVideoWorkerTest, PlaybackFramesBehindThePlayerAreDroppedWithoutACall)
{
    auto& h = harness(32, 32);
    Deliveries deliveries;
    h.worker().setPlayFrame(12);
    h.worker().requestRenderingFrame(RenderTaskType::mainPlay, 0, 10, deliveries.callback(10));
    h.worker().requestRenderingFrame(RenderTaskType::scenePlay, 0, 11, deliveries.callback(11));
    h.worker().requestRenderingFrame(RenderTaskType::mainPlay, 0, 12, deliveries.callback(12));
    // Never cancelled or skipped, whatever the play frame.
    h.worker().requestRenderingFrame(RenderTaskType::other, 0, 3, deliveries.callback(3));
    deliveries.waitFor(3);
    EXPECT_EQ(deliveries.tags(), (std::vector<int> { 12, 3 }));
}

TEST_F(RenderVideoWorkerTest, AMissingSceneOrAFailingWalkDeliversNothingAndTheWorkerGoesOn)
{
    auto& h = harness(32, 32);
    auto log = std::make_shared<DrawLog>();
    auto failing = std::make_shared<RecordingInput>(log);
    // The throw depends on the frame, so the same object fails at frame 5 and renders normally at
    // frame 6.
    failing->onPreInput = [](Render::RenderSection& s) {
        if (s.frame == 5)
            throw System::Exception("RenderTest::failing", "broken effect");
    };
    h.change([&](Edit::Scene& s) {
        auto object = s.addObject(0, 0, 10);
        object->effects = { failing, std::make_shared<Effect::VideoOutput>() };
        // The effects were put into the object by hand, so their item values are sized here to
        // match its number of sections.
        for (auto& effect : object->effects)
            Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
    });
    Deliveries deliveries;
    h.worker().requestRenderingFrame(RenderTaskType::other, 7, 0, deliveries.callback(1)); // no scene 7
    h.worker().requestRenderingFrame(RenderTaskType::other, 0, 5, deliveries.callback(2)); // the walk throws
    h.worker().requestRenderingFrame(RenderTaskType::other, 0, 6, deliveries.callback(3));
    deliveries.waitFor(3);
    EXPECT_EQ(deliveries.tags(), (std::vector<int> { 3 }));
    // The walk that threw must have taken its recursion key back as well. A key left behind would
    // make later passes of that scene look recursive and be refused.
    EXPECT_EQ(Render::RenderWorkerBaseProbe::recursionKeyCount(h.worker()), 0u);
}

TEST_F(RenderVideoWorkerTest, OnlyMainPreviewStillsCollectAnchorsAndOtherScenesDropScenePictures)
{
    Render::RenderVideoWorker::Settings settings;
    auto anchors = std::make_shared<RecordingAnchors>();
    settings.anchorList = anchors;
    std::atomic<int> drops { 0 };
    // The counter is atomic because the worker may call this from a thread other than the test's.
    settings.dropSceneImages = [&] { ++drops; };
    auto& h = harness(32, 32, settings);
    h.addImage(0, 0, 10, h.solidImage("red", 8, 8, 255, 0, 0));
    // Scene 1 has to exist for the last request: a request for a missing scene delivers nothing,
    // and the wait would time out.
    h.change([&](Edit::Scene&) { h.edit().project.getOrCreateScene(1); });
    Deliveries deliveries;
    h.worker().requestRenderingFrame(RenderTaskType::mainPreview, 0, 0, deliveries.callback(1));
    EXPECT_GT(deliveries.waitFor(1), 0);
    h.worker().requestRenderingFrame(RenderTaskType::scenePreview, 0, 0, deliveries.callback(2));
    // 0 and not -1: the callback still gets a recording sink, but one without anchors for this
    // frame.
    EXPECT_EQ(deliveries.waitFor(2), 0);
    h.worker().requestRenderingFrame(RenderTaskType::other, 0, 0, deliveries.callback(3));
    EXPECT_EQ(deliveries.waitFor(3), 0);
    EXPECT_EQ(drops.load(), 0); // the scene preview showed the current scene
    h.worker().requestRenderingFrame(RenderTaskType::scenePreview, 1, 0, deliveries.callback(4));
    deliveries.waitFor(4);
    EXPECT_EQ(drops.load(), 1);
}

// A main-preview still draws the handles of the section the setting pane shows for the
// object the pane shows, and only for it; the first clipping object of the frame carries
// the one marker that toggles the clipping view, lit while the view is on.
TEST_F(RenderVideoWorkerTest, AStillFollowsTheSettingPaneAndMarksTheFirstClippingObject)
{
    struct Case {
        const char* what;
        bool paneShowsIt;
        bool clipping;
        bool clippingView;
        int sizeFrames;
        // The value tells the states apart: 0 without a clipping object, 1 with the view on and
        // 100 with it off.
        int markers;
    };
    const Case cases[] {
        { "the pane's object", true, false, false, 1, 0 },
        { "another object", false, false, false, 0, 0 },
        { "two clipping objects, view off", true, true, false, 1, 100 },
        { "two clipping objects, view on", true, true, true, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Render::RenderVideoWorker::Settings settings;
        auto anchors = std::make_shared<RecordingAnchors>();
        settings.anchorList = anchors;
        std::shared_ptr<Edit::Object> shown;
        // The settings are needed to make the harness, before the image exists. Capturing by
        // reference lets the view see the object assigned to shown further down.
        settings.settingView = [&] {
            Render::RenderVideoWorker::SettingView view;
            // Otherwise the view names no object at all, which stands for the pane showing
            // something else.
            if (c.paneShowsIt)
                view.object = shown;
            return view;
        };
        auto& h = harness(32, 32, settings);
        shown = h.addImage(0, 0, 10, h.solidImage("red", 8, 8, 255, 0, 0));
        if (c.clipping) {
            auto second = h.addImage(1, 0, 10, h.solidImage("green", 8, 8, 0, 255, 0));
            h.change([&](Edit::Scene&) { shown->clipping = second->clipping = 1; });
        }
        // The object has the focus in each case, so the second case shows that focus alone does
        // not bring up the handles.
        h.change([&](Edit::Scene& scene) { scene.focusObject = shown; });
        h.edit().commandHooks.visibleClippingObject = c.clippingView ? 1 : 0;
        Deliveries deliveries;
        h.worker().requestRenderingFrame(RenderTaskType::mainPreview, 0, 0, deliveries.callback(1));
        deliveries.waitFor(1);
        EXPECT_EQ(anchors->sizeFrames.load(), c.sizeFrames);
        EXPECT_EQ(anchors->markers.load(), c.markers);
        // The harness holds callbacks that refer to locals of this round, so it has to go before
        // they do. The next round then gets one with its own settings.
        harness_.reset();
    }
}

TEST_F(RenderVideoWorkerTest, ASceneImageIsReadyBeforeTheObjectsPostedAfterItDraw)
{
    auto& h = harness(16, 16);
    h.addImage(0, 0, 10, h.solidImage("red", 16, 16, 255, 0, 0));
    std::promise<Frame> image;
    std::atomic<bool> imageFirst { false };
    std::promise<void> posted;
    auto& worker = h.worker();
    // Both the scene image and the object task are posted from one task on the walking thread,
    // which fixes their order: image first, task second.
    worker.walkingThread().post(9, [&] {
        worker.renderSceneImage(h.scene(), 0, [&](std::shared_ptr<Media::ImageBuffer> picture) {
            Frame frame;
            // A missing picture is recorded as width 0, so the final check for 16 covers that case
            // too.
            frame.width = picture ? picture->width : 0;
            image.set_value(frame);
            imageFirst = true;
        });
        worker.postObjectTask([&] { posted.set_value(); });
    });
    auto later = posted.get_future();
    ASSERT_EQ(later.wait_for(RenderHarness::timeout), std::future_status::ready);
    // The flag is set at the end of the picture callback, so finding it set once the later task
    // has run proves that the callback finished first.
    EXPECT_TRUE(imageFirst.load());
    EXPECT_EQ(image.get_future().get().width, 16u);
}

TEST_F(RenderVideoWorkerTest, AFrameForTheClipboardIsABottomUpBitmapWithOrWithoutAlpha)
{
    auto& h = harness(4, 2);
    h.change([](Edit::Scene& s) { s.background = { 0, 0, 1, 1 }; });
    // Red over the left half of the top row, blue elsewhere.
    auto object = h.addImage(0, 0, 0, h.solidImage("red", 2, 1, 255, 0, 0));
    h.change([&](Edit::Scene&) {
        // Offsets count from the centre of the 4 × 2 frame, at (2, 1). The 2 × 1 image is centred
        // at (1, 0.5) and so covers x from 0 to 2 and y from 0 to 1.
        RenderHarness::set(RenderHarness::outputOf(*object).x, -1);
        RenderHarness::set(RenderHarness::outputOf(*object).y, -0.5);
    });
    for (const bool withAlpha : { false, true }) {
        SCOPED_TRACE(withAlpha);
        std::promise<System::Clipboard::Image> copied;
        const auto format = withAlpha ? Media::PixelFormat::bgra8Unorm : Media::PixelFormat::bgrx8Unorm;
        h.worker().requestRenderingFrame(
            RenderTaskType::other, 0, 0, [&](int, Media::RenderBuffer& buffer, Anchor::AnchorSink*) {
                copied.set_value(Render::RenderVideoWorker::makeClipboardImage(buffer.copyToImageBuffer(format, true)));
            });
        auto future = copied.get_future();
        ASSERT_EQ(future.wait_for(RenderHarness::timeout), std::future_status::ready);
        const System::Clipboard::Image image = future.get();
        ASSERT_EQ(image.width, 4);
        ASSERT_EQ(image.height, 2);
        EXPECT_EQ(image.format, static_cast<int>(format));
        const auto layout = System::Clipboard::bitmapLayout(image.width, image.height, image.format);
        std::vector<uint8_t> bits(layout.imageSize);
        image.copyToBitmap(bits.data(), layout);
        const int bytes = withAlpha ? 4 : 3;
        const auto pixel = [&](int x, int bitmapRow) {
            // Rows are stepped by the layout's stride, not by width times bytes, so padding at the
            // end of a row would do no harm. Without alpha, pixel (3, 1) starts at stride + 9;
            // with alpha, at stride + 12.
            const uint8_t* p = bits.data() + bitmapRow * layout.stride + x * bytes;
            return std::vector<int>(p, p + bytes);
        };
        // The bytes lie in the order blue, green, red and then alpha, so red has its 255 in third
        // place.
        const std::vector<int> red = withAlpha ? std::vector<int> { 0, 0, 255, 255 } : std::vector<int> { 0, 0, 255 };
        const std::vector<int> blue = withAlpha ? std::vector<int> { 255, 0, 0, 255 } : std::vector<int> { 255, 0, 0 };
        EXPECT_EQ(pixel(0, 1), red); // the top row comes last
        EXPECT_EQ(pixel(3, 1), blue);
        // Row 0 of the bitmap is the bottom row of the frame. Blue here, below the red pixel,
        // shows that the rows were turned over.
        EXPECT_EQ(pixel(0, 0), blue);
    }
}

TEST(RenderVideoWorkerSettings, TheTemporaryPictureBudgetComesFromTheSystemConf)
{
    System::IniFile shipped;
    // VETREL2_DATA must be a string literal, as the compiler joins it to the file name.
    shipped.loadFile(System::toWide(VETREL2_DATA "/system.conf"));
    EXPECT_EQ(Render::RenderVideoWorker::readTemporaryImageBudget(shipped), 33177600);
    System::IniFile empty;
    // Without the key in the file, the built-in default applies.
    EXPECT_EQ(Render::RenderVideoWorker::readTemporaryImageBudget(empty),
        Render::RenderVideoWorker::defaultTemporaryImageBudget);
}

TEST(RenderVideoWorkerSettings, TheClippingMarkerColourComesFromTheStyleConf)
{
    System::IniFile style;
    style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
    const auto shipped = Render::RenderVideoWorker::readClippingObjectMask(style);
    EXPECT_FLOAT_EQ(shipped[0], 1.0f);
    // Colour bytes become fractions of 255, so an alpha byte of 128 reads as about 0.502.
    EXPECT_FLOAT_EQ(shipped[3], 128 / 255.0f);
    System::IniFile broken;
    // A value that is no colour number gives the default mask in full, not a partly filled one.
    broken.loadMemory("[Color]\r\nClippingObjectMask=red\r\n");
    EXPECT_EQ(Render::RenderVideoWorker::readClippingObjectMask(broken),
        Render::RenderVideoWorker::Settings {}.clippingObjectMask);
}

} // namespace
} // namespace RenderTest
