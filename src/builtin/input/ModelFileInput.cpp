// Effect::ModelFileInput.
#include "builtin/input/ModelFileInput.h"

#include "builtin/common/EffectNotice.h"
#include "edit/EditEvent.h"
#include "edit/Object.h"
#include "effect/core/EffectEvent.h"
#include "effect/item/ItemControlFactory.h"
#include "media/ModelLoaderObj.h"
#include "media/ResourceBuffer.h"
#include "render/CacheService.h"
#include "render/RenderSection.h"

namespace Effect {

namespace {
// Whether any effect of the chain's objects is an enabled filter: only then do the
// filters have a view to set.
bool chainHasFilter(const Render::RenderSection& section)
{
    // Without a chain there are no objects to search, so the caller skips the filter pass.
    if (!section.chain)
        return false;
    // One enabled filter on one object is enough; a disabled filter does not count.
    for (const auto& object : *section.chain)
        for (const auto& effect : object->effects)
            if (effect->type == EffectBase::typeFilter && !effect->disable)
                return true;
    return false;
}
} // namespace

std::shared_ptr<EffectBase> ModelFileInput::createInstance() { return std::make_shared<ModelFileInput>(); }

void ModelFileInput::assignFile(const std::wstring& path) { file.setFilePath(path); }

// Both the preload and the draw take their key from here, so the draw asks for the same model that
// was queued. Changing the axes item gives another key and so another load.
Cache::ModelCacheKey ModelFileInput::cacheKey() const
{
    return Cache::ModelCache::makeKey(file.path, adjustAxes.value);
}

std::unique_ptr<Media::ResourceBuffer> ModelFileInput::inputVideo(RenderContext& context)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (file.path.empty() || !cacheService || !section)
        return nullptr;
    const auto model = cacheService->modelCache.getModel(cacheKey());
    if (!model)
        return nullptr;
    // This pass has to come before the section is copied below, since the copy must carry the view
    // the filters set.
    if (chainHasFilter(*section)) {
        // The filters only set the view here: what they draw is thrown away, and with
        // the target detached nothing reaches the frame.
        Media::RenderBuffer* const target = section->target;
        // The target is kept aside and put back right after the pass; leaving it null would lose
        // the model's own drawing.
        section->target = nullptr;
        section->applyFilters(std::make_unique<Media::ResourceBuffer>(1, 1), nullptr);
        section->target = target;
    }

    Render::RenderSection copy = *section;
    // Each mesh is scaled from this untouched record, not from the previous mesh's result: with sx
    // 1.5 and two meshes of scale 2, both get 3, while scaling in place would give the second 6.
    const DrawRecord entry = copy.drawRecord;
    Media::ModelBuffer::DrawTarget target;
    target.texture = [this](const std::wstring& path) { return cacheService->vramCache.get(path); };
    // The callbacks hold references to locals of this call, so the draw target must not be kept
    // beyond it.
    target.output = [&](const Media::ModelBuffer::MeshDraw& mesh) {
        copy.vertexList = mesh.list;
        copy.drawRecord.sampler = mesh.sampler;
        copy.drawRecord.sx = entry.sx * mesh.scale[0];
        copy.drawRecord.sy = entry.sy * mesh.scale[1];
        copy.drawRecord.sz = entry.sz * mesh.scale[2];
        copy.drawRecord.alpha = entry.alpha * mesh.alpha;
        copy.drawOutput(mesh.texture);
    };
    model->draw(target);

    // The model has no image whose size the output's anchors could take.
    section->sizeless = 1;
    section->collectOutputAnchors(0, 0);
    return nullptr;
}

void ModelFileInput::preInputVideo(RenderContext&)
{
    // An empty path has nothing to load, and inputVideo returns early for it too.
    if (!file.path.empty() && cacheService)
        cacheService->modelCache.preloadModel(cacheKey());
}

bool ModelFileInput::onEvent(EffectEvent& event)
{
    // A given file must arrive as an Edit::EditEvent, because the cast below is unchecked.
    switch (event.code) {
    case EffectEvent::fileGiven:
        assignFile(static_cast<Edit::EditEvent&>(event).fileName);
        return true;
    case EffectEvent::commandButton:
        EffectNotice::showToolTip(file.path);
        return true;
    default:
        return false;
    }
}

bool ModelFileInput::isSupportedFile(const std::wstring& path)
{
    return Media::ModelLoaderObj::isSupportedExtension(path);
}

Cache::ModelCache::ModelReader ModelFileInput::modelReader(Media::ModelBuffer::ImageExtensionTest isImageExtension)
{
    // The extension test is captured by value, so the reader can be kept after this call ends.
    return [isImageExtension](const std::wstring& path, bool adjust) {
        Cache::ModelCache::LoadedModel loaded;
        loaded.model = Media::ModelBuffer::createFromFile(path, adjust, isImageExtension);
        // The size is asked for only when the load succeeded; a failed load returns an entry with
        // a null model.
        if (loaded.model)
            loaded.size = loaded.model->byteSize();
        return loaded;
    };
}

} // namespace Effect
