// The drawing side of output effects: the object draw through its view record and
// camera, polygon and screen-space draws, the pixel-exact copy, shadow maps and the
// camera's lighting, translucency and depth-of-field passes.
#pragma once

#include <memory>

#include "effect/item/EffectItemSelect.h"
#include "effect/output/DrawRecord.h"
#include "media/RenderBuffer.h"
#include "media/ShaderResource.h"
#include "media/ShaderStateResource.h"

namespace Media {
class ResourceBuffer;
class VertexList;
} // namespace Media

namespace Effect {

struct VideoContext;

class OutputShaderEffect : public Resource::ShaderStateResource, public Resource::ShaderResource {
public:
    virtual ~OutputShaderEffect() = default;

    // The standard object draw: the image (or the context's vertex list alone) through
    // the context's output view, in two dimensions or under the context's camera.
    void draw(VideoContext& context, Media::RenderBuffer& target, Media::ResourceBuffer* image);
    // A vertex list (none: the frame quad of the image) through a view, in screen space.
    void drawPolygon(
        const DrawRecord& view, Media::ResourceBuffer& target, Media::ResourceBuffer* image, Media::VertexList* list);
    // The object with its full transform, opaque and normally blended, into any buffer.
    void drawToBuffer(VideoContext& context, Media::ResourceBuffer& target, Media::ResourceBuffer& image);
    // The image copied pixel for pixel at the position the chain left in the context.
    void drawDirect(VideoContext& context, Media::RenderBuffer& target, Media::ResourceBuffer& image);
    // One object into one light's shadow map.
    void drawShadowMap(const Media::RenderBuffer::LightSource& light, VideoContext& context, const DrawRecord& view,
        const Matrix4& objectMatrix, Media::ResourceBuffer* image, Media::ResourceBuffer& shadowMap,
        Media::VertexList& list);
    // The camera's passes at the end of the objects under it. corners: view directions
    // top-left, top-right, bottom-right, bottom-left; viewProjection: the camera's.
    void drawLightingPass(
        VideoContext& context, Media::RenderBuffer& target, const Float4 corners[4], const Matrix4& viewProjection);
    void drawTransparentPass(Media::RenderBuffer& target);
    // Depth of field around the camera's target point (world coordinates).
    void drawCameraPass(VideoContext& context, Media::RenderBuffer& target, float amount, const Matrix4& viewProjection,
        const Float4& targetPoint);

    // The view's object matrix × its camera matrix (depth sorting of camera objects).
    static Matrix4 getViewMatrix(VideoContext& context, const DrawRecord& view);

    // The blend modes 0 … 12 offered by the outputs' "合成モード".
    static std::shared_ptr<EffectItemSelect::SharedList> blendModeList();

protected:
    // The shader set and state lists, or a clear error when the media services are missing.
    void requireResources() const;

private:
    // Made by the first shadow-map draw, replaced (never resized) when the map's size
    // changes, since copies of the effect share it.
    std::shared_ptr<Media::RenderBuffer> shadowTarget_;
};

} // namespace Effect
