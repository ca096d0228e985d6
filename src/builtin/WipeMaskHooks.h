// Effect::WipeMaskHooks: gives the wipe masks of the transition list the effect layer's
// cuts and softening for as long as it lives: the line and sector clips that the clock,
// horizontal and vertical wipes cut their masks with, and the box blur of "ぼかし" that
// softens the shape wipes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "media/TransitionList.h"

namespace Media {
class ResourceBuffer;
}

namespace Effect {

class EffectService;

class WipeMaskHooks {
public:
    // The blur is the registered "ぼかし", so that the masks share its shaders.
    explicit WipeMaskHooks(EffectService& effects);
    ~WipeMaskHooks();
    WipeMaskHooks(const WipeMaskHooks&) = delete;
    WipeMaskHooks& operator=(const WipeMaskHooks&) = delete;

    // Keeps the side of the line through the buffer's centre moved by (x, y) towards
    // its normal (sin angle, −cos angle), with a soft edge blur + 1 pixels wide.
    std::unique_ptr<Media::ResourceBuffer> clipLine(
        std::unique_ptr<Media::ResourceBuffer> mask, float angle, float x, float y, int32_t blur);
    // Cuts away the sector of sweep degrees from start (both in degrees, a negative
    // sweep turning the other way) around the buffer's centre moved by (x, y), with a
    // soft edge of the blur; a full turn clears the buffer, no sweep keeps it.
    std::unique_ptr<Media::ResourceBuffer> clipSector(
        std::unique_ptr<Media::ResourceBuffer> mask, float start, float sweep, float x, float y, int32_t blur);
    // The cut of one clock, horizontal or vertical wipe at the progress.
    std::unique_ptr<Media::ResourceBuffer> clipWipe(std::unique_ptr<Media::ResourceBuffer> mask,
        const Resource::TransitionList::Entry& entry, float progress, int32_t blur);

private:
    struct Shaders;
    // Loaded on the first cut, by the render worker that makes it, and kept while the
    // hooks are installed.
    Shaders& shaders();

    std::mutex mutex_;
    std::unique_ptr<Shaders> shaders_;
};

} // namespace Effect
