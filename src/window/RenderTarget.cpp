// The window-to-target registry and the surface's render target.
#include "window/RenderTarget.h"

#include <map>

#include "platform/gui/Surface.h"
#include "window/StyleBrushList.h"
#include "window/SurfacePainter.h"
#include "window/SurfaceRenderTarget.h"
#include "window/WindowMouseService.h"

namespace Window {
namespace {

std::map<Platform::Gui::Surface*, RenderTarget*>& targets()
{
    static std::map<Platform::Gui::Surface*, RenderTarget*> map;
    return map;
}

// Ends the surface's scope when the control is done drawing.
class ScopedSurfacePainter : public SurfacePainter {
public:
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

RenderTarget* RenderTarget::of(Platform::Gui::Surface* window)
{
    auto found = targets().find(window);
    return found == targets().end() ? nullptr : found->second;
}

void RenderTarget::attach(Platform::Gui::Surface* window, RenderTarget* target)
{
    if (target)
        targets()[window] = target;
    else
        targets().erase(window);
}

SurfaceRenderTarget::SurfaceRenderTarget(Platform::Gui::Surface& surface, StyleBrushList& brushes)
    : surface_(surface)
    , brushes_(brushes)
{
    attach(&surface_, this);
}

SurfaceRenderTarget::~SurfaceRenderTarget()
{
    if (of(&surface_) == this)
        attach(&surface_, nullptr);
}

uint32_t SurfaceRenderTarget::color(int brushId) { return brushes_.get(brushId).argb(); }

void SurfaceRenderTarget::measureText(const std::wstring& text, const TextFormat& format, int& width, int& height)
{
    surface_.measureText(text, format.family, format.pixelSize, width, height);
}

std::unique_ptr<Painter> SurfaceRenderTarget::beginDraw(const MouseRect& clip)
{
    return std::make_unique<ScopedSurfacePainter>(surface_, clip);
}

} // namespace Window
