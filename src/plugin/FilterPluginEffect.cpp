// Filter plug-in effects: their items and the processing calls.
#include "plugin/FilterPluginEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>

#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/context/AudioContext.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemButton.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemCheckInteger.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemData.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemGroupLabel.h"
#include "effect/item/EffectItemNumber.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/InstalledHook.h"
#include "plugin/CallPlugin.h"
#include "plugin/FilterProcessCall.h"
#include "render/AudioSection.h"
#include "render/RenderSection.h"

namespace Plugin {
namespace {

using Effect::EffectItem;

// Connects a filter plug-in's item records to the host's effect items and runs the plug-in's
// processing functions. The constructor builds the items in record order, and updateTableItems
// later pairs the two by index. A rendering call goes through runVideo or runAudio: makeInfos
// describes the scene and object, a call object takes over the media, and callWithItems writes the
// current item values into the records and calls the plug-in. The records belong to the shared
// FilterPlugin, not to one instance, so writing them and calling must stay under a single hold of
// its callLock.
System::InstalledHook<FilterPluginEffect::EditSectionRunner>& runnerHook()
{
    // Built on first use, so a runner can be installed at any point of start-up, and the language
    // makes that first construction thread-safe.
    static System::InstalledHook<FilterPluginEffect::EditSectionRunner> hook;
    return hook;
}

// The scene and the object as the records describe them.
struct Infos {
    FILTER_SCENE_INFO scene {};
    FILTER_OBJECT_INFO object {};
};

// Works without a scene or a current object: the rates then come from the section, and fields with
// no source keep their initial values. Times are in seconds, computed as frames * scale / rate.
Infos makeInfos(const Effect::RenderContext& section, double position, const Edit::Scene* scene,
    const Edit::Object* current, int64_t effectId)
{
    Infos infos;
    if (scene) {
        infos.scene.video_width = scene->width;
        infos.scene.video_height = scene->height;
        infos.scene.video_rate = scene->videoRate;
        infos.scene.video_scale = scene->videoScale;
        infos.scene.audio_rate = scene->audioRate;
    } else {
        infos.scene.video_rate = section.sceneRate;
        infos.scene.video_scale = section.sceneScale;
    }
    // A rate or scale of zero or less counts as 1 here, which keeps the divisions below defined;
    // infos.scene still carries the unadjusted value to the plug-in.
    const int rate = infos.scene.video_rate > 0 ? infos.scene.video_rate : 1;
    const int scale = infos.scene.video_scale > 0 ? infos.scene.video_scale : 1;
    FILTER_OBJECT_INFO& object = infos.object;
    if (const Effect::ObjectFrames* frames = section.object) {
        // Frames become relative to the object's start, and end is inclusive, hence the + 1. With
        // start 100, end 159, offset 0, rate 30000 and scale 1001, frame 130 becomes 30 of 60,
        // position 130 gives 30 * 1001 / 30000 = 1.001 s, and the total time is 2.002 s.
        object.frame = section.frame - section.frameOffset - frames->start;
        object.totalframe = frames->end - section.frameOffset - frames->start + 1;
        // Computed from position rather than frame, so a position between two frames keeps its
        // fraction. The double comes first in the product, so no integer division cuts the result.
        object.time = (position - frames->start - section.frameOffset) * scale / rate;
        object.totaltime = static_cast<double>(object.totalframe) * scale / rate;
    }
    if (current) {
        object.object_id = current->id;
        // The first effect alone decides the flag below; an object with no effects gets 0.
        const Effect::EffectBase* top = current->effects.empty() ? nullptr : current->effects.front().get();
        // A filter object (a filter standing alone on its layer, or the filter object's own
        // effect followed by filters) applies its effects to the frame rather than to one object.
        object.in_filter_object = top
                && (top->type == Effect::EffectBase::typeFilter
                    || std::wstring_view(top->name) == L"フィルタオブジェクト")
            ? 1
            : 0;
    }
    object.effect_id = effectId;
    return infos;
}

} // namespace

// One value to write into a record, at offset 16.
struct FilterPluginEffect::RecordWrite {
    void* record;
    // Selects which value below is used: number for number, integer for both byte and integer,
    // pointer for pointer.
    enum class Kind { number, byte, integer, pointer } kind;
    double number = 0;
    int32_t integer = 0;
    const void* pointer = nullptr;
};

namespace {

using RecordWrite = FilterPluginEffect::RecordWrite;

// Runs inside the plug-in call, with the lock held. The width written must match the kind of
// record: a double, one bool, an int32_t or a pointer, since the bytes after the value belong to
// the record too.
void applyWrites(const std::vector<RecordWrite>& writes)
{
    for (const RecordWrite& write : writes) {
        auto* field = static_cast<uint8_t*>(write.record) + 16;
        switch (write.kind) {
        case RecordWrite::Kind::number:
            std::memcpy(field, &write.number, sizeof(double));
            break;
        case RecordWrite::Kind::byte: {
            // Reduced to true or false first, so a check value such as 2 is stored as a proper
            // bool and not as its low byte.
            const bool value = write.integer != 0;
            std::memcpy(field, &value, sizeof(bool));
            break;
        }
        case RecordWrite::Kind::integer:
            std::memcpy(field, &write.integer, sizeof(int32_t));
            break;
        case RecordWrite::Kind::pointer:
            std::memcpy(field, &write.pointer, sizeof(void*));
            break;
        }
    }
}

// The processing functions as the C interface gives them, read as a byte: a plug-in
// built by others may return any value in it, and only 0 means false.
using VideoProc = uint8_t (*)(FILTER_PROC_VIDEO*);
using AudioProc = uint8_t (*)(FILTER_PROC_AUDIO*);

} // namespace

void FilterPluginEffect::setEditSectionRunner(EditSectionRunner runner) { runnerHook().install(std::move(runner)); }

// The base is initialised before plugin_, so it can still read from the plugin argument; the move
// that empties the argument comes after. Each case must build an item for its record, even one
// that holds no value, or the later items would pair with the wrong records.
FilterPluginEffect::FilterPluginEffect(std::shared_ptr<FilterPlugin> plugin)
    : EffectBase(plugin->name().c_str(), plugin->effectType(), plugin->media(), plugin->media(), L"")
    , plugin_(std::move(plugin))
{
    using Kind = FilterPlugin::Item::Kind;
    if (plugin_->wide())
        filterObjectCapable = 1;
    // Read once per instance: a runner installed later does not bring back buttons hidden here,
    // though a press looks up the runner afresh.
    const bool buttonsWork = static_cast<bool>(runnerHook().current());
    for (const FilterPlugin::Item& record : plugin_->items()) {
        std::unique_ptr<EffectItem> item;
        switch (record.kind) {
        case Kind::track:
            item = std::make_unique<Effect::EffectItemNumber>(
                items, record.name, record.number, record.minimum, record.maximum, record.step);
            break;
        case Kind::check:
            item = std::make_unique<Effect::EffectItemCheck>(items, record.name, record.integer != 0);
            break;
        case Kind::color:
            // The colour is packed as 0xRRGGBB and each cast keeps the low eight bits: 0xFF8000
            // gives red 255, green 128, blue 0. updateTableItems packs it the same way.
            item = std::make_unique<Effect::EffectItemColor>(items, record.name,
                static_cast<uint8_t>(record.integer >> 16), static_cast<uint8_t>(record.integer >> 8),
                static_cast<uint8_t>(record.integer));
            break;
        case Kind::select: {
            // Keyed by item name: a second select record with the same name reuses the first one's
            // list, and its own choices are not added.
            auto& list = selectLists_[record.name];
            if (!list) {
                list = std::make_shared<Effect::EffectItemSelect::SharedList>();
                for (const auto& [text, value] : record.choices)
                    list->addItem(value, text);
            }
            item = std::make_unique<Effect::EffectItemSelect>(items, record.name, record.integer, list);
            break;
        }
        case Kind::file:
            fileFilters_[record.name] = record.filter.c_str();
            item = std::make_unique<Effect::EffectItemFile>(items, record.name, record.filter.c_str(), record.text);
            break;
        case Kind::data:
            item = std::make_unique<Effect::EffectItemData>(
                items, record.name, record.bytes.size(), record.bytes.empty() ? nullptr : record.bytes.data());
            break;
        case Kind::group:
            // The record's integer is passed inverted: 0 becomes true, anything else false.
            item = std::make_unique<Effect::EffectItemGroupLabel>(items, record.name, record.integer == 0);
            break;
        case Kind::button: {
            // The lambda captures a copy of the callback pointer and nothing of this effect, so it
            // does not depend on the instance or on the loop's record reference.
            auto callback = record.callback;
            item = std::make_unique<Effect::EffectItemButton>(
                items, record.name,
                [callback] {
                    if (auto runner = runnerHook().current(); runner && callback)
                        runner(callback);
                },
                0.0f, 1.0f);
            // The item is hidden rather than skipped, which keeps items and records aligned by
            // index.
            if (!buttonsWork)
                item->hidden = 1;
            break;
        }
        }
        ownedItems_.push_back(std::move(item));
    }
}

FilterPluginEffect::~FilterPluginEffect() = default;

// The new instance gets its own items but shares the FilterPlugin, and with it the records and the
// lock.
std::shared_ptr<Effect::EffectBase> FilterPluginEffect::createInstance()
{
    return std::make_shared<FilterPluginEffect>(plugin_);
}

// Answers 1 for query 0 of a plug-in that handles both video and audio; any other query or media
// gives 0.
int FilterPluginEffect::getAudioTrackInfo(int query)
{
    return query == 0 && plugin_->media() == mediaVideoAudio ? 1 : 0;
}

// The first file item decides and later ones are not asked. An effect without a file item supports
// no file.
bool FilterPluginEffect::isSupportedFile(const std::wstring& path)
{
    for (EffectItem* item : items)
        if (item->type == EffectItem::typeFile)
            return System::FileName::findFilterIndex(item->to<Effect::EffectItemFile>().fileFilter, path) != 0;
    return false;
}

void FilterPluginEffect::attachSetting(Effect::ItemControlParent& block)
{
    // Stops at the first file item, the same one isSupportedFile consults.
    for (EffectItem* item : items)
        if (item->type == EffectItem::typeFile) {
            block.setCommandCallback(*item);
            return;
        }
}

// Collects the values without touching the records; applyWrites stores them later. The caller must
// keep paths and blocks alive and unchanged until the plug-in returns, because the writes point
// into them.
void FilterPluginEffect::updateTableItems(const Effect::RenderContext& section, std::vector<RecordWrite>& writes,
    std::vector<std::wstring>& paths, std::vector<std::vector<uint8_t>>& blocks)
{
    constexpr const char* place = "Plugin::FilterPluginEffect::updateTableItems";
    const auto& records = plugin_->items();
    // Needed for the pointers taken below: growing the vector would move its strings, and a short
    // std::wstring keeps its characters inside itself, so an earlier c_str() would dangle. There
    // is at most one push per item, so this capacity is enough.
    paths.reserve(items.size());
    blocks.reserve(items.size());
    // Pairs by index and stops at the shorter of the two lists.
    for (size_t i = 0; i < items.size() && i < records.size(); ++i) {
        EffectItem& item = *items[i];
        // Starts as an integer write, so the colour and select cases only need to fill in the
        // value.
        RecordWrite write { records[i].record, RecordWrite::Kind::integer };
        switch (item.type) {
        case EffectItem::typeNumber:
            write.kind = RecordWrite::Kind::number;
            // Goes through float on purpose of the cast: a value of 0.1 reaches the plug-in as
            // about 0.1000000015, the nearest float widened back to double.
            write.number
                = static_cast<double>(static_cast<float>(item.to<Effect::EffectItemNumber>().getValue(section)));
            break;
        case EffectItem::typeCheck:
            write.kind = RecordWrite::Kind::byte;
            write.integer = item.to<Effect::EffectItemCheck>().value;
            break;
        case EffectItem::typeCheckInteger:
            write.kind = RecordWrite::Kind::byte;
            write.integer = item.to<Effect::EffectItemCheckInteger>().value != 0 ? 1 : 0;
            break;
        case EffectItem::typeFile:
            write.kind = RecordWrite::Kind::pointer;
            paths.push_back(item.to<Effect::EffectItemFile>().path);
            write.pointer = paths.back().c_str();
            break;
        case EffectItem::typeColor: {
            const auto& color = item.to<Effect::EffectItemColor>();
            // The inverse of the constructor's split: 255, 128, 0 gives 0xFF8000, which is
            // 16744448.
            write.integer = (color.red << 16) | (color.green << 8) | color.blue;
            break;
        }
        case EffectItem::typeSelect:
            write.integer = item.to<Effect::EffectItemSelect>().value;
            break;
        case EffectItem::typeData:
            write.kind = RecordWrite::Kind::pointer;
            blocks.push_back(item.to<Effect::EffectItemData>().bytes);
            write.pointer = blocks.back().data();
            break;
        case EffectItem::typeButton:
        case EffectItem::typeGroupLabel:
            // Neither type has a value to pass, so no write is made and the record stays as it is.
            continue;
        default:
            throw System::Exception(place, "invalid item type");
        }
        writes.push_back(write);
    }
}

// The lock is taken before the item values are read and held until proc returns, so another
// instance cannot overwrite the shared records in between. The values are gathered before
// callPlugin, so an exception from updateTableItems leaves without the plug-in having been
// entered.
bool FilterPluginEffect::callWithItems(
    const Effect::RenderContext& section, const std::function<bool()>& proc, const char* procName, const char* place)
{
    std::lock_guard hold(plugin_->callLock());
    std::vector<RecordWrite> writes;
    // These live in this frame, so the pointers stored in the records are good for the length of
    // this call and no longer.
    std::vector<std::wstring> paths;
    std::vector<std::vector<uint8_t>> blocks;
    updateTableItems(section, writes, paths, blocks);
    return callPlugin<bool>(
        [&] {
            applyWrites(writes);
            return proc();
        },
        procName, place, plugin_->information().c_str(), plugin_->path().c_str());
}

// Returns null when the plug-in reports false, when no image exists afterwards, or when the image
// has no texture. The image moves into the call object, so on false it is destroyed with that
// object and the caller does not get it back.
std::unique_ptr<Media::ResourceBuffer> FilterPluginEffect::runVideo(
    Effect::RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image, const char* place)
{
    Effect::VideoContext& video = Effect::VideoContext::of(section);
    // Null when the context is not a RenderSection; makeInfos then falls back to the section's
    // rates and leaves the object's id unset.
    auto* render = dynamic_cast<Render::RenderSection*>(&video);
    const Infos infos = makeInfos(
        section, video.time, render ? render->scene : nullptr, render ? render->currentObject.get() : nullptr, id);
    FilterVideoCall call(infos.scene, infos.object, std::move(image), video.target);
    const auto proc = reinterpret_cast<VideoProc>(reinterpret_cast<void (*)()>(plugin_->table().func_proc_video));
    const bool kept = callWithItems(
        section,
        [&] {
            // Created inside the lambda, after the lock is held, so the record functions find this
            // call while proc runs and the previous one again afterwards, even if proc is left by
            // an exception.
            const FilterVideoCall::Active active(call);
            return proc(call.record()) != 0;
        },
        "table.func_proc_video", place);
    if (!kept)
        return nullptr;
    std::unique_ptr<Media::ResourceBuffer> result = call.takeImage();
    if (result && !result->getTexture())
        return nullptr;
    return result;
}

// Same path as runVideo. The values set here are defaults: when a block comes in, FilterAudioCall
// replaces block_samples and channels with the block's own.
std::unique_ptr<Media::AudioBuffer> FilterPluginEffect::runAudio(
    Effect::RenderContext& section, std::unique_ptr<Media::AudioBuffer> block, const char* place)
{
    Effect::AudioContext& context = Effect::AudioContext::of(section);
    auto* audio = dynamic_cast<Render::AudioSection*>(&context);
    Infos infos = makeInfos(
        section, context.time, audio ? audio->scene : nullptr, audio ? audio->currentObject.get() : nullptr, id);
    if (audio) {
        infos.object.sample_offset = audio->sample.objectOffset;
        infos.object.block_samples = audio->sample.count;
    }
    // The object's length in samples: only an audio call counts samples.
    if (const Effect::ObjectFrames* frames = section.object) {
        const double audioRate = infos.scene.audio_rate;
        const int rate = std::max(infos.scene.video_rate, 1);
        const int scale = std::max(infos.scene.video_scale, 1);
        // Each edge is rounded by itself, so the totals of adjoining objects add up without drift.
        // At 48000 Hz, rate 30000 and scale 1001, a frame lasts 1601.6 samples: frame 0 alone gets
        // 1602, frame 1 alone gets 3203 - 1602 = 1601, together 3203. Rounding the lengths would
        // give 3204.
        infos.object.sample_total = std::llround(audioRate * (frames->end + 1) * scale / rate)
            - std::llround(audioRate * frames->start * scale / rate);
    }
    infos.object.channels = 2;
    FilterAudioCall call(infos.scene, infos.object, std::move(block));
    const auto proc = reinterpret_cast<AudioProc>(reinterpret_cast<void (*)()>(plugin_->table().func_proc_audio));
    const bool kept = callWithItems(
        section,
        [&] {
            const FilterAudioCall::Active active(call);
            return proc(call.record()) != 0;
        },
        "table.func_proc_audio", place);
    // A null result means either that the plug-in returned false or that it had no incoming block
    // and never read or wrote samples.
    return kept ? call.takeBlock() : nullptr;
}

std::unique_ptr<Media::ResourceBuffer> FilterPluginEffect::inputVideo(Effect::RenderContext& section)
{
    // The null image marks an input call: the plug-in starts at size 0 x 0 and creates its picture
    // through write_image.
    return runVideo(section, nullptr, "Plugin::FilterPluginEffect::inputVideo");
}

std::unique_ptr<Media::ResourceBuffer> FilterPluginEffect::filterVideo(
    Effect::RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    return runVideo(section, std::move(image), "Plugin::FilterPluginEffect::filterVideo");
}

std::unique_ptr<Media::AudioBuffer> FilterPluginEffect::inputAudio(Effect::RenderContext& section)
{
    return runAudio(section, nullptr, "Plugin::FilterPluginEffect::inputAudio");
}

std::unique_ptr<Media::AudioBuffer> FilterPluginEffect::filterAudio(
    Effect::RenderContext& section, std::unique_ptr<Media::AudioBuffer> audio)
{
    return runAudio(section, std::move(audio), "Plugin::FilterPluginEffect::filterAudio");
}

} // namespace Plugin
