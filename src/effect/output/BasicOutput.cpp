// The standard output's view record and its choice between the pixel-exact copy and
// the full object draw.
#include "effect/output/BasicOutput.h"

#include <algorithm>

#include "effect/context/VideoContext.h"

namespace Effect {

BasicOutput::BasicOutput(const wchar_t* name, uint8_t mediaKind)
    : MoveEffect(name, typeOutput, mediaKind, mediaKind, L"")
{
    label.noSave = 1;
    positionGroup = &group;
    zoomItem = &zoom;
    rotationItem = &rotationZ;
}

DrawRecord BasicOutput::getOutputView(RenderContext& section)
{
    const VideoContext& context = VideoContext::of(section);
    DrawRecord view = context.drawRecord;
    // An off-screen draw already placed the object with the placing items in a frame-sized
    // image; its opacity and blend still apply when that image is drawn.
    if (!context.transformApplied) {
        if (!context.positionPlaced) {
            view.x += static_cast<float>(x.getValue(section));
            view.y += static_cast<float>(y.getValue(section));
            view.z += static_cast<float>(z.getValue(section));
        }
        view.rx += static_cast<float>(rotationX.getValue(section));
        view.ry += static_cast<float>(rotationY.getValue(section));
        view.rz += static_cast<float>(rotationZ.getValue(section));
        view.cx += static_cast<float>(centerX.getValue(section));
        view.cy += static_cast<float>(centerY.getValue(section));
        view.cz += static_cast<float>(centerZ.getValue(section));
        const float g = static_cast<float>(zoom.getValue(section) * 0.01);
        if (g != 1) {
            view.sx *= g;
            view.sy *= g;
            view.sz *= g;
        }
        const float m = static_cast<float>(aspect.getValue(section));
        if (m > 0)
            view.sx *= (100 - m) * 0.01f;
        else if (m < 0)
            view.sy *= (m + 100) * 0.01f;
    }
    view.alpha *= 1 - static_cast<float>(transparency.getValue(section) * 0.01);
    if (blendMode.value != 0)
        view.blend = std::clamp(blendMode.value, 0, 23);
    return view;
}

void BasicOutput::outputVideo(RenderContext& section, Media::RenderBuffer& target, Media::ResourceBuffer& image)
{
    VideoContext& context = VideoContext::of(section);
    if (context.copyPixels)
        drawDirect(context, target, image);
    else
        draw(context, target, &image);
}

VideoOutput::VideoOutput()
    : BasicOutput(L"標準描画", mediaVideo)
{
}

std::shared_ptr<EffectBase> VideoOutput::createInstance() { return std::make_shared<VideoOutput>(); }

} // namespace Effect
