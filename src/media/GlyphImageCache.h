// Glyphs already drawn with their edge and shadow, kept process-wide so that a title
// redrawn every frame strokes and fills each glyph once instead of every frame. An image
// is drawn for the glyph's exact fraction of a pixel, so that placing it at the whole
// pixel gives what drawing the glyph there would.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/paint/Canvas.h"

namespace Media {

class GlyphImageCache {
public:
    struct Key {
        std::string face; // the face file, its index, size and simulated styles
        uint32_t glyph = 0;
        float edge = 0;
        int32_t style = 0;
        float shadow = 0;
        double fractionX = 0, fractionY = 0; // the origin's place inside its pixel
        std::array<float, 4> main {}, secondary {};

        // The face's name last: the numbers tell most keys apart without comparing it,
        // and a title looks up every glyph every frame.
        bool operator<(const Key& other) const
        {
            return std::tie(glyph, fractionX, fractionY, edge, style, shadow, main, secondary, face)
                < std::tie(other.glyph, other.fractionX, other.fractionY, other.edge, other.style, other.shadow,
                    other.main, other.secondary, other.face);
        }
    };
    // The glyph's picture and where its top left lies from the origin's whole pixel;
    // no canvas for a glyph without ink.
    struct Image {
        std::shared_ptr<const Platform::Paint::Canvas> canvas;
        int32_t left = 0, top = 0;
    };

    static GlyphImageCache& instance();

    // False when the glyph is not kept.
    bool find(const Key& key, Image& image);
    // Keeps the image; when the kept pictures pass the budget the oldest go first.
    void store(const Key& key, Image image);
    void clear();

    static constexpr uint64_t budgetBytes = 64ull << 20;

private:
    struct Entry {
        Image image;
        uint64_t bytes = 0;
        std::list<Key>::iterator age;
    };
    std::mutex mutex;
    std::map<Key, Entry> entries;
    std::list<Key> ages; // most recently used first
    uint64_t bytes = 0;
};

} // namespace Media
