// Draws pieces of one object as objects of their own: each piece runs the filters after
// the dividing effect and the output stage on a copy of the render pipeline's section,
// placed where it lies in the whole. Shared by the object divide and the image loop.
#pragma once

#include <cstdint>
#include <memory>

namespace Media {
class ResourceBuffer;
}
namespace Render {
class RenderSection;
}

namespace Effect {

class EffectBase;

class PieceDrawing {
public:
    // Pieces of a whole of width × height; numbers the section's parts count times more.
    PieceDrawing(Render::RenderSection& section, const EffectBase& divider, int32_t count);
    // Draws the piece whose top-left corner lies at (left, top) of the whole; the next
    // piece takes the next part number.
    void draw(std::unique_ptr<Media::ResourceBuffer> piece, int32_t left, int32_t top, int32_t wholeWidth,
        int32_t wholeHeight);
    // Marks the section drawn and collects the output's anchors for the whole.
    void finish(int32_t wholeWidth, int32_t wholeHeight);

private:
    Render::RenderSection& section;
    const EffectBase& divider;
    int32_t next;
};

} // namespace Effect
