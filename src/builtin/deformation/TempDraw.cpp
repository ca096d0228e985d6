// The off-screen draw: the output's own transform, then an identity record.
#include "builtin/deformation/TempDraw.h"

#include "effect/context/VideoContext.h"
#include "effect/output/OutputShaderEffect.h"
#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"

namespace Effect {

// Renders the object into a transparent image the size of the render target, or of the scene when
// there is no target. filterImage draws through the output effect first and only then calls
// leaveUnmoved, because the draw needs the placement that leaveUnmoved wipes.
TempDraw::TempDraw()
    : ImageFilter(L"オフスクリーン描画", L"", FilterObject::refused)
{
}

TempDraw::Image TempDraw::filterImage(RenderContext& section, Image image)
{
    VideoContext& video = VideoContext::of(section);
    // The cast also gives null when no output effect is set, so one test covers both cases.
    auto* output = dynamic_cast<OutputShaderEffect*>(video.outputEffect);
    if (video.transformApplied || !output)
        return image;
    const auto width = static_cast<uint32_t>(video.target ? video.target->width : video.sceneWidth);
    const auto height = static_cast<uint32_t>(video.target ? video.target->height : video.sceneHeight);
    if (width == 0 || height == 0)
        return image;
    // The anchors are those of the object as placed, before the record turns to identity.
    if (auto* render = dynamic_cast<Render::RenderSection*>(&video))
        render->collectOutputAnchors(static_cast<int>(image->width), static_cast<int>(image->height));
    auto placed = std::make_unique<Media::ResourceBuffer>(width, height);
    placed->clear(0, 0, 0, 0);
    output->drawToBuffer(video, *placed, *image);
    leaveUnmoved(video);
    return placed;
}

void TempDraw::leaveUnmoved(VideoContext& video)
{
    // This flag makes a later TempDraw return its input, and keepSize stops filters such as
    // RasterFilter from growing the frame-sized image.
    video.transformApplied = 1;
    video.keepSize = 1;
    DrawRecord& record = video.drawRecord;
    record.x = record.y = record.z = 0;
    record.rx = record.ry = record.rz = 0;
    // The neutral scale is 1, unlike the zeros around it.
    record.sx = record.sy = record.sz = 1;
    record.cx = record.cy = record.cz = 0;
}

} // namespace Effect
