// The concrete vertex lists and the shared frame quad.
#include "media/VertexListTypes.h"

namespace Media {

// Lets code that holds just a VertexList start a fresh list of the same concrete type, which
// append then accepts as a match, and supplies the reusable frame quad.
std::shared_ptr<VertexList> VertexListQuadPosUv::createEmpty() const { return std::make_shared<VertexListQuadPosUv>(); }

// The reference stays bound to the calling thread's quad, and the next call on that thread
// overwrites its vertices, so a caller must finish with one size before asking for another.
VertexListQuadPosUv& VertexListQuadPosUv::getFrameQuad(float width, float height)
{
    // One per thread: render workers draw pictures of different sizes side by side.
    static thread_local VertexListQuadPosUvCommon frameQuad;
    const float w = width / 2, h = height / 2;
    // For 1920 × 1080 the corners run from (−960, −540) with uv (0, 0) to (960, 540) with uv (1,
    // 1). Exactly four vertices, so it draws as a strip.
    frameQuad.vertices
        = { { -w, -h, 0, 0, 0, 1, 0 }, { w, -h, 0, 1, 0, 1, 0 }, { w, h, 0, 1, 1, 1, 0 }, { -w, h, 0, 0, 1, 1, 0 } };
    return frameQuad;
}

// Without this override the inherited one would return a plain VertexListQuadPosUv.
std::shared_ptr<VertexList> VertexListQuadPosUvCommon::createEmpty() const
{
    return std::make_shared<VertexListQuadPosUvCommon>();
}

std::shared_ptr<VertexList> VertexListQuadPosColor::createEmpty() const
{
    return std::make_shared<VertexListQuadPosColor>();
}

std::shared_ptr<VertexList> VertexListTrianglePosUv::createEmpty() const
{
    return std::make_shared<VertexListTrianglePosUv>();
}

std::shared_ptr<VertexList> VertexListTrianglePosColor::createEmpty() const
{
    return std::make_shared<VertexListTrianglePosColor>();
}

std::shared_ptr<VertexList> VertexListQuadPosUvNorm::createEmpty() const
{
    return std::make_shared<VertexListQuadPosUvNorm>();
}

std::shared_ptr<VertexList> VertexListQuadPosColorNorm::createEmpty() const
{
    return std::make_shared<VertexListQuadPosColorNorm>();
}

std::shared_ptr<VertexList> VertexListTrianglePosUvNorm::createEmpty() const
{
    return std::make_shared<VertexListTrianglePosUvNorm>();
}

std::shared_ptr<VertexList> VertexListTrianglePosColorNorm::createEmpty() const
{
    return std::make_shared<VertexListTrianglePosColorNorm>();
}

} // namespace Media
