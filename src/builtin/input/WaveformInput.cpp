// Effect::WaveformInput.
#include "builtin/input/WaveformInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "builtin/common/BuiltinShaders.h"
#include "edit/Scene.h"
#include "effect/item/ItemControlFactory.h"
#include "foundation/EffectOptionTables.h"
#include "foundation/Exception.h"
#include "foundation/InstalledHook.h"
#include "media/AudioBlockBuffer.h"
#include "media/AudioSpectrum.h"
#include "media/DrawPass.h"
#include "media/RawAudioBuffer.h"
#include "media/ResourceBuffer.h"
#include "render/CacheService.h"
#include "render/RenderSection.h"

namespace Effect {

namespace {

constexpr const char* place = "Effect::WaveformInput::inputVideo";

// A function-local static is built on first use, so a source can be installed at any point of
// start-up, whatever order the static objects are constructed in.
System::InstalledHook<WaveformInput::SceneAudio>& sceneAudioHook()
{
    static System::InstalledHook<WaveformInput::SceneAudio> hook;
    return hook;
}

// The constant block as the shaders read it.
struct Constants {
    float color[4];
    int32_t size[2];
    int32_t res[2];
    float pad[2];
    float vol;
    float unused;
};
// 16 + 8 + 8 + 8 + 4 + 4 bytes make three 16-byte registers with no member crossing a register
// boundary. The last float fills the block up; without it the size would be 44.
static_assert(sizeof(Constants) == 48);

// Left + right of every sample.
std::vector<float> monoSum(const Media::AudioBuffer& sound)
{
    // One channel of 32-bit float, so a block is 1 × 4 bytes. The dataAs<float> below relies on
    // this format.
    Media::RawAudioBuffer raw;
    raw.formatTag = 3;
    raw.bitsPerSample = 32;
    raw.channels = 1;
    raw.blockAlign = 4;
    sound.convertTo(raw);
    const float* samples = raw.bytes.dataAs<float>();
    // Copied out, because the bytes belong to raw and go with it at the return.
    return std::vector<float>(samples, samples + raw.samples);
}

int roundedSize(const EffectItemNumber& item, const RenderContext& section)
{
    // lround has no defined result for NaN or infinity, hence the test first; both give 1. Finite
    // values are rounded and clamped: 0.3 gives 1, 99.6 gives 100, so a picture side is never 0.
    const double value = item.getValue(section);
    return std::isfinite(value) ? int(std::clamp(std::lround(value), 1L, 16384L)) : 1;
}

} // namespace

void WaveformInput::setSceneAudio(SceneAudio source) { sceneAudioHook().install(std::move(source)); }

WaveformInput::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::WaveformInput::CommonResource::CommonResource",
        { { line, "WaveformLine" }, { bars, "WaveformBars" }, { mirroredBars, "WaveformMirroredBars" } });
}

WaveformInput::WaveformInput()
    : MediaFileInput({ WaveImageInput::playPosition, speed, file, nullptr, nullptr }, Cache::InputAccess::kindAudio)
{
}

std::shared_ptr<EffectBase> WaveformInput::createInstance() { return std::make_shared<WaveformInput>(); }

void WaveformInput::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

// Takes over the prototype's shaders so they are not loaded again. A prototype of another class
// makes the reference cast throw; one without shaders hands on null, which inputVideo fills in
// later.
void WaveformInput::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<WaveformInput&>(prototype).commonResource;
}

// Starts fetching the sound ahead of the drawing: a file is preloaded through the cache, a scene's
// mix is requested and left in the section. frameSound picks the result up later, choosing by the
// same test of the file path.
void WaveformInput::preInputVideo(RenderContext& context)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (!section)
        return;
    if (!file.path.empty()) {
        if (cacheService)
            preloadFrameSound(context, Render::RenderAudioWorker::getSamplePosition(*section));
        return;
    }
    const SceneAudio source = sceneAudioHook().current();
    // Cleared before the request, so that without an installed source or a scene frameSound finds
    // nothing rather than an earlier result.
    section->preInputResult.reset();
    if (source && section->scene)
        section->preInputResult = source(*section->scene, section->frame);
}

std::shared_ptr<Media::AudioBuffer> WaveformInput::frameSound(RenderContext& context)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (!section)
        return nullptr;
    if (!file.path.empty()) {
        if (!cacheService)
            return nullptr;
        return readFrameSound(context, Render::RenderAudioWorker::getSamplePosition(*section));
    }
    auto mixed = std::dynamic_pointer_cast<Render::RenderAudioWorker::RenderingBuffer>(section->preInputResult);
    if (!mixed)
        return nullptr;
    // Blocks until the worker has filled the buffer; the sample count is read only after that.
    mixed->wait();
    if (mixed->samples() <= 0)
        return nullptr;
    // Shares ownership with mixed, so the worker's buffer lives as long as the returned pointer.
    return std::shared_ptr<Media::AudioBuffer>(mixed, mixed.get());
}

std::unique_ptr<Media::ResourceBuffer> WaveformInput::inputVideo(RenderContext& section)
{
    const auto sound = frameSound(section);
    if (!sound || sound->samples() <= 0)
        return nullptr;
    {
        // For an instance that got its shaders neither from createCommonResource nor from
        // shareResource. The test is made under the lock, so two drawing threads cannot both
        // create them.
        std::lock_guard<std::recursive_mutex> hold(resourceLock());
        if (!commonResource)
            createCommonResource();
    }

    const int w = roundedSize(width, section), h = roundedSize(height, section);
    std::vector<float> values;
    Constants constants {};
    const auto colour = waveColor.getColor(section);
    std::copy(colour.begin(), colour.end(), constants.color);
    constants.size[0] = w;
    constants.size[1] = h;
    // A percentage turned into half of what the spacing leaves: 0 gives 0.5, 40 gives 0.3 and 100
    // gives 0.
    constants.pad[0] = float((100 - horizontalSpace.value) * 0.005);
    constants.pad[1] = float((100 - verticalSpace.value) * 0.005);
    const double volumeFraction = volume.getValue(section) / 100;
    Media::PixelShader* shader = nullptr;
    if (!spectrum.value) {
        values = monoSum(*sound);
        // Only ever shortens: a sound of more than maxValues samples loses its tail.
        values.resize(std::min<size_t>(values.size(), maxValues));
        // A chosen column count is limited to the samples there are: 300 columns for 200 samples
        // become 200. Zero or less takes the picture width.
        const int across = horizontalResolution.value;
        constants.res[0] = across > 0 ? std::min(across, int(values.size())) : w;
        constants.res[1]
            = verticalResolution.value >= 1 && verticalResolution.value <= h ? verticalResolution.value : h;
        constants.vol = float(volumeFraction * 0.25);
        shader = &commonResource->line;
    } else {
        // Here a count outside 1 to the picture width falls back to the width instead of being
        // clamped: at width 640, 64 stays 64, while 0 and 1000 both give 640.
        const int n
            = horizontalResolution.value >= 1 && horizontalResolution.value <= w ? horizontalResolution.value : w;
        const int m = verticalResolution.value >= 1 && verticalResolution.value <= h ? verticalResolution.value : h;
        values = Media::audioSpectrum(*sound, n);
        values.resize(std::min<size_t>(values.size(), maxValues));
        // Taken from the list after the cut, so the shader's column count matches the texture even
        // when more than maxValues bars were asked for.
        constants.res[0] = int(values.size());
        constants.res[1] = m;
        constants.vol = float(volumeFraction / 8192);
        shader = mirror.value ? &commonResource->mirroredBars : &commonResource->bars;
    }
    // Covers both modes, before a texture of width 0 would be created.
    if (values.empty())
        return nullptr;

    // The values travel as a texture one pixel high with one float per texel, so the row pitch is
    // the count times 4 bytes.
    Media::ResourceBuffer row(uint32_t(values.size()), 1, Media::PixelFormat::r32Float);
    row.createTexture2D(values.data(), uint32_t(values.size() * sizeof(float)));
    auto picture = Media::ResourceBuffer::createForOverwrite(uint32_t(w), uint32_t(h), Media::PixelFormat::rgba16Float);
    Media::runDrawPass({
        .place = place,
        .target = picture->getTexture(),
        .textures = { { 0, row.getTexture() } },
        .constantValues = { { 0, Media::constantBytes(constants) } },
        .pixelShader = shader,
    });
    return picture;
}

bool WaveformInput::onEvent(EffectEvent& event) { return onMediaEvent(event); }

bool WaveformInput::isSupportedFile(const std::wstring& path)
{
    return cacheService && cacheService->sources.getInputFile(path, Cache::InputAccess::kindAudio) != nullptr;
}

void WaveformInput::attachSetting(ItemControlParent& block)
{
    FileInput<WaveImageInput>::attachSetting(block);
    // The block outlives its rows, and the button's action goes with its row.
    block.setButtonAction(presets, [this, &block] { block.showMenu(presetMenu()); });
}

std::vector<ItemMenuEntry> WaveformInput::presetMenu()
{
    std::vector<ItemMenuEntry> entries;
    for (const System::EffectOptions::WaveformPreset& preset : System::EffectOptions::waveformPresets) {
        ItemMenuEntry entry;
        entry.label = preset.text;
        // preset refers to the table's own entry, not to a copy made by the loop, so the action
        // can still read it after this method has returned. The effect itself must outlive the
        // menu too.
        entry.store = [this, &preset] {
            horizontalResolution.value = preset.horizontalResolution;
            verticalResolution.value = preset.verticalResolution;
            horizontalSpace.value = preset.horizontalSpace;
            verticalSpace.value = preset.verticalSpace;
            spectrum.value = preset.spectrum;
            mirror.value = preset.mirror;
        };
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace Effect
