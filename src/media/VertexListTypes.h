// The concrete vertex lists: each names its vertex type and shape; the programs it
// binds follow from the vertex type (textured or coloured).
#pragma once

#include "media/VertexListTemplate.h"

namespace Media {

class VertexListQuadPosUv : public VertexListQuadTemplate<XYZ_UV> {
public:
    std::shared_ptr<VertexList> createEmpty() const override;
    // Sets the shared frame quad to a width × height rectangle centred on the origin
    // (uv 0..1, alpha 1) and returns it.
    static VertexListQuadPosUv& getFrameQuad(float width, float height);
};

// The one process-wide frame quad that output effects share as their default object quad.
class VertexListQuadPosUvCommon : public VertexListQuadPosUv {
public:
    std::shared_ptr<VertexList> createEmpty() const override;
};

class VertexListQuadPosColor : public VertexListQuadTemplate<XYZ_COL> {
public:
    std::shared_ptr<VertexList> createEmpty() const override;
};

class VertexListTrianglePosUv : public VertexListTriangleTemplate<XYZ_UV> {
public:
    std::shared_ptr<VertexList> createEmpty() const override;
};

class VertexListTrianglePosColor : public VertexListTriangleTemplate<XYZ_COL> {
public:
    std::shared_ptr<VertexList> createEmpty() const override;
};

class VertexListQuadPosUvNorm : public VertexListQuadTemplate<XYZ_UV_NORM> {
public:
    std::shared_ptr<VertexList> createEmpty() const override;
};

class VertexListQuadPosColorNorm : public VertexListQuadTemplate<XYZ_COL_NORM> {
public:
    std::shared_ptr<VertexList> createEmpty() const override;
};

class VertexListTrianglePosUvNorm : public VertexListTriangleTemplate<XYZ_UV_NORM> {
public:
    std::shared_ptr<VertexList> createEmpty() const override;
};

class VertexListTrianglePosColorNorm : public VertexListTriangleTemplate<XYZ_COL_NORM> {
public:
    std::shared_ptr<VertexList> createEmpty() const override;
};

} // namespace Media
