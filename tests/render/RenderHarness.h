// The headless render harness of the render tests: a project built in memory, frames
// rendered on the video render workers and read back for the image check.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/MediaGpuFixture.h"
#include "render/RenderTaskType.h"
#include "render/RenderVideoWorker.h"
#include "render/TestMediaAccess.h"
#include "support/GpuPixels.h"
#include "support/GpuSkip.h"
#include "support/TempFolder.h"

namespace Cache {
class CacheService;
class InputAccess;
} // namespace Cache
namespace Edit {
class EditService;
class Object;
class Scene;
} // namespace Edit
namespace Media {
class RenderBuffer;
}
namespace Render {
class RenderWorkerPool;
}
namespace Effect {
class EffectBase;
class EffectItemNumber;
class VideoOutput;
} // namespace Effect

namespace RenderTest {

using TestSupport::Rgba;

// One rendered frame as floats, row by row.
struct Frame : TestSupport::Image {
    int frame = -1;
};

class RenderHarness {
public:
    static constexpr std::chrono::seconds timeout { 60 };

    // A project whose root scene (id 0) is width × height; the GPU services must exist.
    RenderHarness(int width, int height, Render::RenderVideoWorker::Settings settings = {});
    // The same with the caches reading their files through input (the real input service)
    // instead of the test media.
    RenderHarness(int width, int height, std::shared_ptr<Cache::InputAccess> input,
        Render::RenderVideoWorker::Settings settings = {});
    ~RenderHarness();
    RenderHarness(const RenderHarness&) = delete;
    RenderHarness& operator=(const RenderHarness&) = delete;

    Edit::EditService& edit() { return *edit_; }
    Edit::Scene& scene();
    Render::RenderVideoWorker& worker() { return *worker_; }
    TestMediaAccess& media() { return *media_; }
    Cache::CacheService& caches();

    // Runs the change inside an update section and tidies the scene's layers.
    void change(const std::function<void(Edit::Scene&)>& edit);

    // A PNG of one straight colour (8-bit channels), made once per name in the harness's folder.
    std::wstring solidImage(const std::string& name, int width, int height, int r, int g, int b, int a = 255);
    // An image object (image-file input and standard output) showing file.
    std::shared_ptr<Edit::Object> addImage(int layer, int start, int end, const std::wstring& file);
    // An object whose effects are only the given filters (a filter object).
    std::shared_ptr<Edit::Object> addFilterObject(
        int layer, int start, int end, std::vector<std::shared_ptr<Effect::EffectBase>> filters);
    // Appends a filter to the object's chain.
    void addEffect(Edit::Object& object, std::shared_ptr<Effect::EffectBase> effect);
    static Effect::VideoOutput& outputOf(Edit::Object& object);
    // Sets every point of a number item to the value.
    static void set(Effect::EffectItemNumber& item, double value);

    // Requests the frame and waits for its delivery (fails the test on time-out).
    Frame render(int frame, Render::RenderTaskType type = Render::RenderTaskType::other, int sceneId = 0);

    // The frame's picture read back (no pixels where it has none).
    static Frame readBack(int frame, const Media::RenderBuffer& buffer);
    // Renders the frames in the order given through the pool; each comes back with its
    // pixels, in the order it was asked for.
    static std::vector<Frame> renderThrough(Render::RenderWorkerPool& pool, const std::vector<int>& order);

    // What rendered frames are checked within, unless a check says otherwise.
    static constexpr float frameTolerance = 0.02f;

private:
    TestSupport::TempFolder folder_;
    System::IniFile settings_;
    std::shared_ptr<TestMediaAccess> media_;
    std::unique_ptr<System::Singleton<Cache::CacheService>::Hold> caches_;
    std::unique_ptr<Edit::EditService> edit_;
    std::unique_ptr<Render::RenderVideoWorker> worker_;
};

// A GPU render test: skipped without a device; the media services live for the test.
class RenderGpuTest : public MediaTest::MediaGpuFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the harness for a width × height root scene.
    RenderHarness& harness(int width, int height, Render::RenderVideoWorker::Settings settings = {});
    // The same on a black background, so what the objects leave uncovered shows as black.
    RenderHarness& blackHarness(int width, int height);
    std::unique_ptr<RenderHarness> harness_;
};

} // namespace RenderTest
