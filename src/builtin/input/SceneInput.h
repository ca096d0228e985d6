// Effect::SceneInput: the render side of the scene input: another scene of the project
// played as a clip, with the play position, speed and loop of the media inputs.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "catalogue/SceneLoad.h"
#include "effect/media/InputMovieEffect.h"

namespace Edit {
class Scene;
}

namespace Effect {

class SceneInput : public SceneLoad, public InputMovieEffect {
public:
    SceneInput();
    std::shared_ptr<EffectBase> createInstance() override;

    // Walking thread: orders the nested scene's frame; object worker: hands it over.
    void preInputVideo(RenderContext& section) override;
    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
    // The nested scene's samples of the mapped frame, rendered ahead of this object.
    void preInputAudio(RenderContext& section) override;
    std::unique_ptr<Media::AudioBuffer> inputAudio(RenderContext& section) override;
    // The chosen scene's name when it has one, else the effect's own.
    const wchar_t* getDisplayName() const override;
    bool isSupportedFile(const std::wstring&) override { return false; }

    // The frame of the nested scene that the section's frame shows; -1 without a scene.
    // Records the scene's facts (length, rate) as the media facts.
    int nestedFrame(const RenderContext& section, const Edit::Scene& outer, const Edit::Scene& nested);

private:
    mutable std::wstring displayName_;
    std::mutex factsMutex_;
};

} // namespace Effect
