// The headless render harness.
#include "render/RenderHarness.h"

#include <cmath>
#include <future>
#include <mutex>

#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/output/BasicOutput.h"
#include "foundation/StringHelper.h"
#include "render/CacheService.h"
#include "render/ImageObjects.h"
#include "render/RenderWorkerPool.h"

namespace RenderTest {

// Passes a null input on, which makes the caches read from the test media.
RenderHarness::RenderHarness(int width, int height, Render::RenderVideoWorker::Settings settings)
    : RenderHarness(width, height, nullptr, std::move(settings))
{
}

RenderHarness::RenderHarness(
    int width, int height, std::shared_ptr<Cache::InputAccess> input, Render::RenderVideoWorker::Settings settings)
    : media_(std::make_shared<TestMediaAccess>())
{
    // The test media exists in either case, so media() stays valid even when the caches read
    // through another input.
    if (!input)
        input = media_;
    // Installs the process-wide cache service for as long as this member lives; caches() depends
    // on it.
    caches_ = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(input, settings_);
    edit_ = std::make_unique<Edit::EditService>(nullptr, nullptr, nullptr);
    {
        // The root scene gets its size and becomes the current one inside one update section,
        // which closes at the brace, before the worker is created.
        Edit::UpdateSection section(*edit_);
        auto root = edit_->project.getOrCreateScene(0);
        root->width = width;
        root->height = height;
        edit_->setCurrentScene(0);
    }
    worker_ = std::make_unique<Render::RenderVideoWorker>(*edit_, std::move(settings));
}

RenderHarness::~RenderHarness()
{
    worker_.reset(); // its threads end before the project and the caches go
}

// Dereferenced without a check: scene 0 is made in the constructor and has to stay in the project.
Edit::Scene& RenderHarness::scene() { return *edit_->findScene(0); }

Cache::CacheService& RenderHarness::caches() { return System::Singleton<Cache::CacheService>::getInstance(); }

void RenderHarness::change(const std::function<void(Edit::Scene&)>& edit)
{
    // Open until the function returns, so the edit and the layer update after it belong to one
    // section. addImage, addFilterObject and addEffect come through here themselves, so call them
    // beside a change and not from within its callback.
    Edit::UpdateSection section(*edit_);
    Edit::Scene& target = scene();
    edit(target);
    target.updateLayer();
}

std::wstring RenderHarness::solidImage(const std::string& name, int width, int height, int r, int g, int b, int a)
{
    return writeSolidImage(folder_, name, width, height, QColor(r, g, b, a));
}

std::shared_ptr<Edit::Object> RenderHarness::addImage(int layer, int start, int end, const std::wstring& file)
{
    std::shared_ptr<Edit::Object> object;
    // The callback runs before change returns, so the captured pointer is filled by then.
    change([&](Edit::Scene& s) { object = addImageObject(s, layer, start, end, file); });
    return object;
}

std::shared_ptr<Edit::Object> RenderHarness::addFilterObject(
    int layer, int start, int end, std::vector<std::shared_ptr<Effect::EffectBase>> filters)
{
    std::shared_ptr<Edit::Object> object;
    change([&](Edit::Scene& s) {
        object = s.addObject(layer, start, end);
        for (auto& filter : filters) {
            // Fits the item values to the object's sections before the filter joins its effects.
            Edit::EffectManager::resizeItemValues(*filter, object->sectionCount());
            object->effects.push_back(std::move(filter));
        }
    });
    return object;
}

void RenderHarness::addEffect(Edit::Object& object, std::shared_ptr<Effect::EffectBase> effect)
{
    change([&](Edit::Scene&) {
        Edit::EffectManager::resizeItemValues(*effect, object.sectionCount());
        object.effects.push_back(std::move(effect));
    });
}

Effect::VideoOutput& RenderHarness::outputOf(Edit::Object& object)
{
    // An image object holds its input at index 0 and its output at index 1, and addEffect appends
    // behind them. On a shorter list at() throws, and on another kind of effect the cast does.
    return dynamic_cast<Effect::VideoOutput&>(*object.effects.at(1));
}

void RenderHarness::set(Effect::EffectItemNumber& item, double value)
{
    // An item without values still gets one write, at index 0.
    const int count = std::max(1, static_cast<int>(item.values.size()));
    for (int i = 0; i < count; ++i)
        item.setValue(value, i);
}

Frame RenderHarness::readBack(int frame, const Media::RenderBuffer& buffer)
{
    Frame read;
    read.frame = frame;
    read.width = buffer.width;
    read.height = buffer.height;
    // Without a texture the size is still filled in and the pixels stay empty.
    if (buffer.getTexture())
        read.pixels = TestSupport::readPixels(buffer.getTexture());
    return read;
}

std::vector<Frame> RenderHarness::renderThrough(Render::RenderWorkerPool& pool, const std::vector<int>& order)
{
    std::mutex mutex;
    std::vector<Frame> handed;
    for (int frame : order)
        pool.requestFrame(Render::RenderTaskType::other, 0, frame,
            [&](int32_t at, Media::RenderBuffer& buffer) -> Render::OrderedHandOver::HandOver {
                // The pixels are read while the buffer is at hand, as the capture is made; the
                // returned step only stores the copy, so the list follows the order of hand-over.
                return [&, read = readBack(at, buffer)] {
                    std::lock_guard lock(mutex);
                    handed.push_back(read);
                };
            });
    // Has to come before the return: the callbacks refer to the local mutex and list.
    pool.flush();
    return handed;
}

Frame RenderHarness::render(int frame, Render::RenderTaskType type, int sceneId)
{
    // Shared with the callback, so a frame delivered after the time-out still finds a live
    // promise.
    auto delivered = std::make_shared<std::promise<Frame>>();
    auto result = delivered->get_future();
    worker_->requestRenderingFrame(
        type, sceneId, frame, [delivered](int at, Media::RenderBuffer& buffer, Anchor::AnchorSink*) {
            // Read back inside the callback, so the result does not depend on the buffer
            // afterwards.
            delivered->set_value(readBack(at, buffer));
        });
    if (result.wait_for(timeout) != std::future_status::ready) {
        // Records the failure without ending the test; the caller gets a frame with number -1 and
        // no pixels.
        ADD_FAILURE() << "frame " << frame << " was not delivered";
        return {};
    }
    return result.get();
}

void RenderGpuTest::SetUp() { MediaTest::MediaGpuFixture::SetUp(); }

void RenderGpuTest::TearDown()
{
    // The harness goes first because it needs the GPU services that the base class takes down.
    harness_.reset();
    MediaTest::MediaGpuFixture::TearDown();
}

RenderHarness& RenderGpuTest::harness(int width, int height, Render::RenderVideoWorker::Settings settings)
{
    harness_.reset(); // the caches are a process-wide service: one harness at a time
    // A reference from an earlier call is dead from here on.
    harness_ = std::make_unique<RenderHarness>(width, height, std::move(settings));
    return *harness_;
}

RenderHarness& RenderGpuTest::blackHarness(int width, int height)
{
    harness(width, height).change([](Edit::Scene& s) { s.background = { 0, 0, 0, 1 }; });
    return *harness_;
}

} // namespace RenderTest
