// Stand-in effects of the render tests: an input that records when and how the object
// worker draws its object, a filter that counts its calls (and may drop the picture),
// and controls under the names the scene walk dispatches on, with fixed matrices.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "edit/Object.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerRange.h"
#include "render/RenderSection.h"
#include "render/ViewControl.h"

namespace RenderTest {

// What the object worker saw when it drew an object.
struct DrawnObject {
    std::wstring name;
    int frame = 0;
    double time = 0;
    int overrun = 0;
    bool underCamera = false;
    std::wstring group; // name of the enclosing group control object
    size_t chainLength = 0;
};

class DrawLog {
public:
    void add(DrawnObject drawn)
    {
        std::lock_guard lock(mutex_);
        drawn_.push_back(std::move(drawn));
    }
    std::vector<DrawnObject> take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(drawn_, {});
    }
    std::vector<std::wstring> names()
    {
        std::vector<std::wstring> result;
        for (const auto& d : take())
            result.push_back(d.name);
        return result;
    }

private:
    std::mutex mutex_;
    std::vector<DrawnObject> drawn_;
};

// Records the draw and yields no picture (nothing reaches the frame).
class RecordingInput : public Effect::EffectBase {
public:
    explicit RecordingInput(std::shared_ptr<DrawLog> log)
        : EffectBase(L"記録入力", typeInput, mediaVideo)
        , log_(std::move(log))
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<RecordingInput>(log_); }
    void preInputVideo(Effect::RenderContext& section) override
    {
        if (onPreInput)
            onPreInput(static_cast<Render::RenderSection&>(section));
    }
    std::unique_ptr<Media::ResourceBuffer> inputVideo(Effect::RenderContext& context) override
    {
        auto& section = static_cast<Render::RenderSection&>(context);
        DrawnObject drawn;
        drawn.name = section.currentObject->name;
        drawn.frame = section.frame;
        drawn.time = section.time;
        drawn.overrun = section.overrun;
        drawn.underCamera = section.drawRecord.camera != nullptr;
        drawn.group = section.drawRecord.group ? section.drawRecord.group->name : L"";
        drawn.chainLength = section.chain ? section.chain->size() : 0;
        log_->add(std::move(drawn));
        return nullptr;
    }
    std::function<void(Render::RenderSection&)> onPreInput;

private:
    std::shared_ptr<DrawLog> log_;
};

// Counts its calls; passes the picture on, or drops it when told to.
class CountingFilter : public Effect::EffectBase {
public:
    CountingFilter()
        : EffectBase(L"数える", typeFilter, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<CountingFilter>(); }
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        Effect::RenderContext&, std::unique_ptr<Media::ResourceBuffer> image) override
    {
        ++calls;
        return drop ? nullptr : std::move(image);
    }
    int calls = 0;
    bool drop = false;
};

// A control under a name the walk knows, with a layer range and, as a group or camera,
// fixed matrices.
class TestControl : public Effect::EffectBase, public Render::ViewControl {
public:
    TestControl(const wchar_t* name, int32_t range)
        : EffectBase(name, typeControl, mediaVideo)
    {
        layerRange.value = range;
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<TestControl>(name, 0); }
    Effect::EffectItemLayerRange& getLayerRange() override { return layerRange; }
    void preInputVideo(Effect::RenderContext& section) override
    {
        ++preInputs;
        if (onPreInput)
            onPreInput(static_cast<Render::RenderSection&>(section));
    }
    void controlVideo(Effect::RenderContext&) override { ++controls; }
    Effect::Matrix4 worldMatrix() const override { return world; }
    bool origin(Effect::Float4& at) const override
    {
        at = groupOrigin;
        return isGroup;
    }
    void setFocusPosition(const Effect::Float4& position) override { focus = position; }
    Effect::Matrix4 viewMatrix() const override { return view; }

    Effect::EffectItemLayerRange layerRange { items, L"対象レイヤー数", 1, 0, 100 };
    Effect::Matrix4 world = Effect::Matrix4::identity();
    Effect::Matrix4 view = Effect::Matrix4::identity();
    std::function<void(Render::RenderSection&)> onPreInput;
    bool isGroup = false;
    Effect::Float4 groupOrigin;
    Effect::Float4 focus;
    int preInputs = 0;
    std::atomic<int> controls { 0 };
};

} // namespace RenderTest
