// The picture of a media-file item that an effect fills with (a pattern, a composite
// image), with what the effect does when the chosen media gives none.
#pragma once

#include <memory>

#include "effect/item/EffectItemMediaFile.h"

namespace Effect {

struct RenderContext;

class MediaPattern {
public:
    // The item's picture at the section. A file or scene that gives no picture (a file
    // that is missing or cannot be read) is reported once per path as a warning at place.
    MediaPattern(EffectItemMediaFile& item, RenderContext& section, bool loop, const char* place);

    // The item names a file or a scene.
    bool chosen = false;
    std::shared_ptr<Media::ResourceBuffer> image;

    // Chosen but without a picture: the effect leaves the object as it is.
    bool missing() const;
};

} // namespace Effect
