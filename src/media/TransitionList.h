// The wipe types offered to the user (seven built-in ones and one per PNG image of the
// transition folder) and the mask of any of them at any progress.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/PathData.h"

namespace Media {
class ResourceBuffer;
}

namespace Resource {

class TransitionList {
public:
    enum Kind { shape = 0, clock = 1, horizontal = 2, vertical = 3 };
    struct Entry {
        std::wstring name;
        const PathData* path = nullptr;
        float scale = 1;
        std::wstring imageFile;
        int32_t kind = shape;
    };

    // The clipping and blur effects that cut and soften masks belong to the effect
    // layer, which installs them here.
    struct MaskEffects {
        // Cuts an opaque black mask for a clock, horizontal or vertical wipe; returns the
        // cut mask of the same size.
        std::function<std::unique_ptr<Media::ResourceBuffer>(
            std::unique_ptr<Media::ResourceBuffer> mask, const Entry& entry, float progress, int32_t blur)>
            clip;
        // Softens a mask by blur pixels; returns the softened mask.
        std::function<std::unique_ptr<Media::ResourceBuffer>(std::unique_ptr<Media::ResourceBuffer> mask, int32_t blur)>
            blur;
    };
    static void setMaskEffects(MaskEffects effects);

    // The built-in entries over the given paths (kept by the caller), then one entry per
    // file of "%Transition%/*.png".
    explicit TransitionList(const std::vector<PathData>& paths);

    const std::vector<Entry>& getEntries() const { return entries; }

    // The mask of the entry at progress 0 … 1 in the working format: opaque where the
    // picture is revealed. Null for a zero size, an index outside the list or an
    // image that cannot be read.
    std::unique_ptr<Media::ResourceBuffer> createWipeMask(
        int32_t index, uint32_t width, uint32_t height, float progress, int32_t blur, bool keepAspect) const;

private:
    std::unique_ptr<Media::ResourceBuffer> createShapeMask(
        const Entry& entry, uint32_t width, uint32_t height, float progress, bool keepAspect) const;
    std::unique_ptr<Media::ResourceBuffer> createImageMask(
        const Entry& entry, uint32_t width, uint32_t height, float progress, int32_t blur, bool keepAspect) const;

    std::vector<Entry> entries;
};

} // namespace Resource
