// Vertex lists over one vector of vertices, drawn four at a time as quads or three
// at a time as triangles. Defined for XYZ_UV, XYZ_COL, XYZ_UV_NORM and XYZ_COL_NORM
// (instantiated in VertexListTemplate.cpp).
#pragma once

#include "media/VertexBuffer.h"
#include "media/VertexList.h"

#include <vector>

namespace Media {

template <typename T> class VertexListTemplate : public VertexList {
public:
    bool isEmpty() const override { return vertices.empty(); }
    void append(const VertexList& other, const float matrix[16], float alphaFactor) override;
    void bindProgram() override;
    void bindDepthProgram() override;
    void bindLitProgram() override;
    void bindShadowProgram() override;

    std::vector<T> vertices;
};

template <typename T> class VertexListQuadTemplate : public VertexListTemplate<T> {
public:
    // 4 vertices: one strip (A, B, D, C) through the shared 4-vertex buffer; otherwise
    // a triangle list of the whole quads (A, B, D, D, B, C each), left-overs ignored.
    void draw() override;
    void drawWithNormals() override;
};

template <typename T> class VertexListTriangleTemplate : public VertexListTemplate<T> {
public:
    void draw() override;
    void drawWithNormals() override;
};

extern template class VertexListTemplate<XYZ_UV>;
extern template class VertexListTemplate<XYZ_COL>;
extern template class VertexListTemplate<XYZ_UV_NORM>;
extern template class VertexListTemplate<XYZ_COL_NORM>;
extern template class VertexListQuadTemplate<XYZ_UV>;
extern template class VertexListQuadTemplate<XYZ_COL>;
extern template class VertexListQuadTemplate<XYZ_UV_NORM>;
extern template class VertexListQuadTemplate<XYZ_COL_NORM>;
extern template class VertexListTriangleTemplate<XYZ_UV>;
extern template class VertexListTriangleTemplate<XYZ_COL>;
extern template class VertexListTriangleTemplate<XYZ_UV_NORM>;
extern template class VertexListTriangleTemplate<XYZ_COL_NORM>;

} // namespace Media
