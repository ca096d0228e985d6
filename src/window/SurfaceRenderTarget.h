// The render target of a toolkit window: its surface, its style brushes and fonts.
#pragma once

#include "window/RenderTarget.h"

namespace Window {

class StyleBrushList;

class SurfaceRenderTarget : public RenderTarget {
public:
    // Attaches itself to the surface for its lifetime.
    SurfaceRenderTarget(Platform::Gui::Surface& surface, StyleBrushList& brushes);
    ~SurfaceRenderTarget() override;

    uint32_t color(int brushId) override;
    void measureText(const std::wstring& text, const TextFormat& format, int& width, int& height) override;
    std::unique_ptr<Painter> beginDraw(const MouseRect& clip) override;

private:
    Platform::Gui::Surface& surface_;
    StyleBrushList& brushes_;
};

} // namespace Window
