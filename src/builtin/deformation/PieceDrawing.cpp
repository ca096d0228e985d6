// A piece's drawing centre moves by its offset from the whole's centre, so that together
// the pieces cover the place of the whole.
#include "builtin/deformation/PieceDrawing.h"

#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"

namespace Effect {

PieceDrawing::PieceDrawing(Render::RenderSection& renderSection, const EffectBase& dividing, int32_t count)
    : section(renderSection)
    , divider(dividing)
{
    section.drawIndex *= count;
    section.drawCount *= count;
    next = section.drawIndex;
}

void PieceDrawing::draw(
    std::unique_ptr<Media::ResourceBuffer> piece, int32_t left, int32_t top, int32_t wholeWidth, int32_t wholeHeight)
{
    Render::RenderSection copy = section;
    copy.drawIndex = next++;
    const auto w = static_cast<int32_t>(piece->width), h = static_cast<int32_t>(piece->height);
    copy.drawRecord.cx -= static_cast<float>(w - wholeWidth) / 2 + static_cast<float>(left);
    copy.drawRecord.cy -= static_cast<float>(h - wholeHeight) / 2 + static_cast<float>(top);
    auto filtered = copy.filterVideoFrom(std::move(piece), &divider, &section);
    if (filtered)
        copy.drawOutput(filtered.get());
}

void PieceDrawing::finish(int32_t wholeWidth, int32_t wholeHeight)
{
    section.drawIndex = next;
    section.divided = 1;
    section.drawnByEffect = 1;
    section.collectOutputAnchors(wholeWidth, wholeHeight);
}

} // namespace Effect
