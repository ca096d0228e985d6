// Effect::ModelFileInput: the render side of the model-file input. It returns no image:
// the object's filters run once on a stand-in image so that they set the object's
// position, turn and scale, then the model is drawn mesh by mesh through the object's
// output stage.
#pragma once

#include <memory>
#include <string>

#include "builtin/input/FileInput.h"
#include "catalogue/ModelLoad.h"
#include "media/ModelBuffer.h"
#include "render/CacheInstance.h"
#include "render/ModelCache.h"

namespace Effect {

class ModelFileInput : public FileInput<ModelLoad>, public Cache::CacheInstance {
public:
    ModelFileInput() = default;
    std::shared_ptr<EffectBase> createInstance() override;

    // Draws the model into the section's target; always null.
    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
    // Queues the load of the model.
    void preInputVideo(RenderContext& section) override;
    bool onEvent(EffectEvent& event) override;
    // Whether the file is an .obj file.
    bool isSupportedFile(const std::wstring& path) override;

    // A file given to the object: stored with its path variable expanded.
    void assignFile(const std::wstring& path);
    // The model cache's key: the file, marked when its axes are adjusted.
    Cache::ModelCacheKey cacheKey() const;

    // The reader the model cache loads models with; isImageExtension tells which
    // material textures the image readers take.
    static Cache::ModelCache::ModelReader modelReader(Media::ModelBuffer::ImageExtensionTest isImageExtension);
};

} // namespace Effect
