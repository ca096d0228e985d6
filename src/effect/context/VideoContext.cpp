// The view matrices of an object drawn on its own, and the time update of the context.
#include "effect/context/VideoContext.h"

#include <algorithm>
#include <cmath>

#include "effect/context/ObjectFrames.h"
#include "effect/core/EffectBase.h"

namespace Effect {

// Gives the view matrices of an object without group or camera, and moves the context to another
// time. The view comes from the output effect if one is set, otherwise from the record built by
// the chain.
DrawRecord VideoContext::getOutputView() { return outputEffect ? outputEffect->getOutputView(*this) : drawRecord; }

Matrix4 VideoContext::getObjectMatrix(const DrawRecord& view) const { return view.objectMatrix(); }

Matrix4 VideoContext::getObjectMatrixWithCamera(const DrawRecord& view) const
{
    const Media::RenderBuffer* frame = view.target ? view.target : target;
    // A negative scene size is raised to 0 before the cast, since -1 would wrap to a huge unsigned
    // width; the next step turns 0 into 1.
    const uint32_t w = frame ? frame->width : static_cast<uint32_t>(std::max(0, sceneWidth));
    const uint32_t h = frame ? frame->height : static_cast<uint32_t>(std::max(0, sceneHeight));
    const float width = w ? static_cast<float>(w) : 1.0f;
    const float height = h ? static_cast<float>(h) : 1.0f;
    Matrix4 m = Matrix4::screen(view.x, view.y, width, height);
    if (view.layerMatrix)
        m = m * *view.layerMatrix;
    return m;
}

Matrix4 VideoContext::getObjectMatrixWithParents(const DrawRecord& view) const
{
    // The shift by minus the view's z is applied to a point before the screen matrix.
    return Matrix4::translation(0, 0, -view.z) * getObjectMatrixWithCamera(view);
}

Matrix4 VideoContext::getObjectMatrixForOutput(const DrawRecord&, const Media::RenderBuffer::LightSource&) const
{
    return Matrix4::identity();
}

bool VideoContext::getCameraEye(Float4&) const { return false; }

bool VideoContext::getGroupOrigin(Float4&, Matrix4&) const { return false; }

void VideoContext::setCameraFocusPosition(const Float4&) { }

void VideoContext::updateObjectTime(double newTime)
{
    time = newTime;
    // Only the whole frame is truncated: 12.7 gives frame 12, while time and the located position
    // keep 12.7. Without an object, position keeps its earlier value.
    frame = static_cast<int>(std::trunc(newTime));
    if (object)
        position = object->locate(newTime);
}

} // namespace Effect
