// Effect::FigureInput: the render side of the figure input: a built-in figure or an SVG
// file drawn at the size and aspect of its items.
#pragma once

#include <memory>
#include <string>

#include "catalogue/FigureLoad.h"

namespace Effect {

class FigureInput : public FigureLoad {
public:
    std::shared_ptr<EffectBase> createInstance() override;

    // The figure at the section's frame; null below one pixel or for an unknown figure.
    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
    // The figure's name, or the file name after its last '/'.
    const wchar_t* getDisplayName() const override;
    bool onEvent(EffectEvent& event) override;
    bool isSupportedFile(const std::wstring& path) override;

    // The image size of size s and aspect k: k > 0 narrows, k < 0 flattens.
    static void figureSize(double s, double k, double& width, double& height);

private:
    mutable std::wstring displayName;
};

} // namespace Effect
