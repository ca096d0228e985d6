// Effect::WaveformInput: the render side of the audio waveform object: the sound around
// the frame, from a file or from the scene's own mix, drawn as a line on a grid of cells
// or as spectrum bars, by one full-picture shader pass.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/input/FileInput.h"
#include "builtin/input/MediaFileInput.h"
#include "catalogue/WaveImageInput.h"
#include "effect/item/ItemMenuEntry.h"
#include "media/PixelShader.h"
#include "render/RenderAudioWorker.h"

namespace Edit {
class Scene;
} // namespace Edit

namespace Effect {

class WaveformInput : public FileInput<WaveImageInput>, public MediaFileInput {
public:
    // The three shaders, made once and shared by every instance.
    struct CommonResource {
        CommonResource();
        Media::PixelShader line;
        Media::PixelShader bars;
        Media::PixelShader mirroredBars;
    };

    // The scene's mixed samples of a frame, filled on the audio render worker; the render
    // service installs the worker's request. Without one a waveform of the scene shows
    // nothing.
    using SceneAudio
        = std::function<std::shared_ptr<Render::RenderAudioWorker::RenderingBuffer>(Edit::Scene& scene, int32_t frame)>;
    static void setSceneAudio(SceneAudio source);

    // At most this many values reach the shader.
    static constexpr int maxValues = 8000;

    WaveformInput();
    std::shared_ptr<EffectBase> createInstance() override;
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;

    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
    void preInputVideo(RenderContext& section) override;
    bool onEvent(EffectEvent& event) override;
    // Whether a reader opens the file as sound.
    bool isSupportedFile(const std::wstring& path) override;
    // The file row as every file input has it, and the preset button, which opens the
    // menu of the grid presets.
    void attachSetting(ItemControlParent& block) override;

    std::shared_ptr<CommonResource> commonResource;

private:
    // One entry per preset: choosing it sets the six grid items (the pane makes that one
    // edit of the effect, with its undo step).
    std::vector<ItemMenuEntry> presetMenu();
    // The sound the picture shows at the section's frame; null when there is none.
    std::shared_ptr<Media::AudioBuffer> frameSound(RenderContext& section);
};

} // namespace Effect
