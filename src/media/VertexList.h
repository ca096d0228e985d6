// The polymorphic vertex list through which every drawing path builds, transforms,
// binds and draws geometry.
#pragma once

#include <memory>

namespace Media {

class VertexList {
public:
    virtual ~VertexList() = default;
    // Draws without normals.
    virtual void draw() = 0;
    // Draws with normals, computing them for lists that have none.
    virtual void drawWithNormals() = 0;
    // Bind the program pairs of the list's kind (textured or coloured).
    virtual void bindProgram() = 0;
    virtual void bindDepthProgram() = 0;
    virtual void bindLitProgram() = 0;
    virtual void bindShadowProgram() = 0;
    virtual std::shared_ptr<VertexList> createEmpty() const = 0;
    virtual bool isEmpty() const = 0;
    // Appends the vertices of other (a list of the same vertex type; anything else
    // adds nothing) transformed by the row-major 4 × 4 matrix (row vector × matrix,
    // divided by w), with alpha multiplied by alphaFactor.
    virtual void append(const VertexList& other, const float matrix[16], float alphaFactor) = 0;
};

// The shared normal of a quad A, B, C, D: the normalised sum of cross(D − A, B − A)
// and cross(C − D, B − D). When the two halves face away from each other the quad
// is split along A–C instead of B–D.
struct QuadNormal {
    float normal[3];
    bool otherDiagonal;
};
QuadNormal quadNormal(const float a[3], const float b[3], const float c[3], const float d[3]);

} // namespace Media
