// The render target of a toolkit window over its surface.
#include "window/SurfaceRenderTarget.h"

#include "platform/gui/Surface.h"
#include "window/StyleBrushList.h"
#include "window/SurfacePainter.h"

namespace Window {
namespace {

// Ends the surface's scope when the control is done drawing.
class ScopedSurfacePainter : public SurfacePainter {
public:
    // The painter's lifetime is the clip scope: it opens here and ends in the destructor, so
    // callers must drop the painter as soon as they finish drawing.
    ScopedSurfacePainter(Platform::Gui::Surface& surface, const MouseRect& clip)
        : SurfacePainter(surface)
        , surface_(surface)
    {
        surface_.beginClip(clip.x, clip.y, clip.w, clip.h);
    }
    ~ScopedSurfacePainter() override { surface_.endPaint(); }

private:
    Platform::Gui::Surface& surface_;
};

} // namespace

SurfaceRenderTarget::SurfaceRenderTarget(Platform::Gui::Surface& surface, StyleBrushList& brushes)
    : surface_(surface)
    , brushes_(brushes)
{
    attach(&surface_, this);
}

SurfaceRenderTarget::~SurfaceRenderTarget()
{
    // Detaches only while this target is still the attached one, so a target attached to the same
    // surface later keeps its place.
    if (of(&surface_) == this)
        attach(&surface_, nullptr);
}

// A gradient brush yields its start colour. The first request for a brush reads the style and can
// throw.
uint32_t SurfaceRenderTarget::color(int brushId) { return brushes_.get(brushId).argb(); }

void SurfaceRenderTarget::measureText(const std::wstring& text, const TextFormat& format, int& width, int& height)
{
    surface_.measureText(text, format.family, format.pixelSize, width, height);
}

// The caller owns the painter, and the clip stays open until it is destroyed.
std::unique_ptr<Painter> SurfaceRenderTarget::beginDraw(const MouseRect& clip)
{
    return std::make_unique<ScopedSurfacePainter>(surface_, clip);
}

} // namespace Window
