// Drawing, normals and appending of the vertex lists, for the four vertex types.
#include "media/VertexListTemplate.h"

#include "foundation/Singleton.h"
#include "media/Direct3DService.h"
#include "media/ShaderSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace Media {

namespace {

// Turns lists of vertices into draw calls and merges transformed copies of one list into another.
// Traits tells the shared code what each vertex type looks like, and flat and withNormal convert
// between the 28-byte and 40-byte layouts. The draw methods convert into a temporary vector, quads
// are cut into triangles by drawQuads, and the result goes to Direct3DService::drawVertices. The
// bind methods are separate: drawing does not bind a program, so the caller has to bind the
// matching one.
void cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void subtract(const float a[3], const float b[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}

// Normalising a zero vector gives zero.
void normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Without the test a face with no area would put NaN into its normal.
    for (int i = 0; i < 3; ++i)
        v[i] = length > 0 ? v[i] / length : 0;
}

// What each vertex type is: its 28-byte form, its 40-byte form and where alpha lives.
template <typename T> struct Traits;
// Flat and WithNormal name the vertex types sent by draw and drawWithNormals, and alpha gives
// append one way to reach the opacity, which XYZ_COL keeps in a.
template <> struct Traits<XYZ_UV> {
    static constexpr bool textured = true, hasNormal = false;
    using Flat = XYZ_UV;
    using WithNormal = XYZ_UV_NORM;
    static float& alpha(XYZ_UV& v) { return v.alpha; }
};
template <> struct Traits<XYZ_COL> {
    static constexpr bool textured = false, hasNormal = false;
    using Flat = XYZ_COL;
    using WithNormal = XYZ_COL_NORM;
    static float& alpha(XYZ_COL& v) { return v.a; }
};
// A type that already has normals is its own WithNormal form.
template <> struct Traits<XYZ_UV_NORM> {
    static constexpr bool textured = true, hasNormal = true;
    using Flat = XYZ_UV;
    using WithNormal = XYZ_UV_NORM;
    static float& alpha(XYZ_UV_NORM& v) { return v.alpha; }
};
template <> struct Traits<XYZ_COL_NORM> {
    static constexpr bool textured = false, hasNormal = true;
    using Flat = XYZ_COL;
    using WithNormal = XYZ_COL_NORM;
    static float& alpha(XYZ_COL_NORM& v) { return v.a; }
};

// The 28-byte form: the position followed by the last 16 bytes.
template <typename T> typename Traits<T>::Flat flat(const T& v)
{
    typename Traits<T>::Flat out;
    static_assert(sizeof(out) == 28);
    // Works on bytes because all four types begin with a 12-byte position and end with the same 16
    // bytes of uv, alpha and carried, or of colour. In a 40-byte vertex that tail starts at byte
    // 24, in a 28-byte one at 12, where this is a plain copy. A change to the structs must keep
    // that arrangement.
    std::memcpy(&out, &v, 12);
    std::memcpy(reinterpret_cast<char*>(&out) + 12, reinterpret_cast<const char*>(&v) + sizeof(T) - 16, 16);
    return out;
}

// The 40-byte form of a 28-byte vertex with the given normal.
template <typename F> auto withNormal(const F& v, const float n[3])
{
    typename Traits<F>::WithNormal out;
    // Position 12, normal 12 and tail 16 bytes make up the 40. The tail is read from byte 12, so v
    // has to be a 28-byte type.
    std::memcpy(&out, &v, 12);
    std::memcpy(reinterpret_cast<char*>(&out) + 12, n, 12);
    std::memcpy(reinterpret_cast<char*>(&out) + 24, reinterpret_cast<const char*>(&v) + 12, 16);
    return out;
}

// Relies on x, y, z being the first members; append also finds a normal three floats further on.
const float* position(const void* v) { return static_cast<const float*>(v); }

Shader::ShaderSet& shaderSet() { return System::Singleton<Shader::ShaderSet>::getInstance(); }

void drawTemporaryList(const void* data, uint32_t count, uint32_t stride)
{
    Direct3DService::get().drawVertices(data, count, stride, Platform::Gpu::Topology::TriangleList);
}

// quads holds whole quads in the A, B, C, D order of their outline; a list of
// exactly four vertices draws as a strip, any other one as a triangle list.
template <typename V> void drawQuads(const std::vector<V>& quads, bool exactlyFour)
{
    const size_t count = quads.size() / 4;
    // Strip order A, B, D, C gives the triangles A B D and B D C, the same B–D split as the list
    // below. The flag comes from the caller's full vertex count, so five vertices still take the
    // list route with one quad.
    if (exactlyFour) {
        const V strip[4] = { quads[0], quads[1], quads[3], quads[2] };
        Direct3DService::get().drawVertices(strip, 4, sizeof(V), Platform::Gpu::Topology::TriangleStrip);
        return;
    }
    std::vector<V> list;
    list.reserve(count * 6);
    for (size_t q = 0; q < count; ++q) {
        const V* v = &quads[q * 4];
        // Triangles A B D and D B C share the edge B–D and run the same way round.
        for (int i : { 0, 1, 3, 3, 1, 2 })
            list.push_back(v[i]);
    }
    drawTemporaryList(list.data(), static_cast<uint32_t>(list.size()), sizeof(V));
}

} // namespace

// n belongs to the half A B D and m to the half B C D. For the unit square (0,0), (1,0), (1,1),
// (0,1) in the z = 0 plane both are (0, 0, −1), so the normal points to −z and the B–D split is
// kept.
QuadNormal quadNormal(const float a[3], const float b[3], const float c[3], const float d[3])
{
    float da[3], ba[3], cd[3], bd[3], n[3], m[3];
    subtract(d, a, da);
    subtract(b, a, ba);
    subtract(c, d, cd);
    subtract(b, d, bd);
    cross(da, ba, n);
    cross(cd, bd, m);
    // The cross products are as long as twice their triangle's area, so the larger half weighs
    // more in the sum. For the split only the sign of their dot product matters.
    QuadNormal result { { n[0] + m[0], n[1] + m[1], n[2] + m[2] }, n[0] * m[0] + n[1] * m[1] + n[2] * m[2] < 0 };
    normalise(result.normal);
    return result;
}

template <typename T>
void VertexListTemplate<T>::append(const VertexList& other, const float matrix[16], float alphaFactor)
{
    // The cast checks the vertex type but not the shape: a triangle list of the same type passes
    // and its vertices are added as they come. The caller has to keep quads and triangles apart.
    const auto* source = dynamic_cast<const VertexListTemplate<T>*>(&other);
    if (source == nullptr)
        return;
    auto transform = [matrix](const float p[3], float out[3]) {
        float r[4];
        // Translation sits in elements 12 to 14: an identity matrix with matrix[12] = 10 moves x
        // by 10. r[3] is w.
        for (int col = 0; col < 4; ++col)
            r[col] = p[0] * matrix[col] + p[1] * matrix[4 + col] + p[2] * matrix[8 + col] + matrix[12 + col];
        for (int i = 0; i < 3; ++i)
            out[i] = r[i] / r[3];
    };
    // Room for both at once; a list built by many appends (particles) grows geometrically
    // instead of reallocating at every append.
    const size_t needed = vertices.size() + source->vertices.size();
    // With capacity 100 and 104 needed this reserves 200, so the next small appends fit.
    if (needed > vertices.capacity())
        vertices.reserve(std::max(needed, vertices.capacity() * 2));
    for (const T& v : source->vertices) {
        // Starting from a full copy keeps uv, colour and carried; position, normal and alpha are
        // then overwritten.
        T out = v;
        float p[3];
        transform(position(&v), p);
        std::memcpy(&out, p, 12);
        if constexpr (Traits<T>::hasNormal) {
            // The normal is transformed as the difference between two transformed points, its base
            // and its tip, which cancels the translation. It is not renormalised: a matrix that
            // doubles sizes also doubles the normal's length.
            const float* n = position(&v) + 3;
            const float end[3] = { v.x + n[0], v.y + n[1], v.z + n[2] };
            float e[3];
            transform(end, e);
            const float normal[3] = { e[0] - p[0], e[1] - p[1], e[2] - p[2] };
            std::memcpy(reinterpret_cast<char*>(&out) + 12, normal, 12);
        }
        Traits<T>::alpha(out) *= alphaFactor;
        vertices.push_back(out);
    }
}

// The choice is made at compile time from the textured flag alone, so types with and without
// normals share a program; the three binders below follow the same rule.
template <typename T> void VertexListTemplate<T>::bindProgram()
{
    if constexpr (Traits<T>::textured)
        shaderSet().bindTextureProgram();
    else
        shaderSet().bindColorProgram();
}

template <typename T> void VertexListTemplate<T>::bindDepthProgram()
{
    if constexpr (Traits<T>::textured)
        shaderSet().bindTextureDepthProgram();
    else
        shaderSet().bindColorDepthProgram();
}

template <typename T> void VertexListTemplate<T>::bindLitProgram()
{
    if constexpr (Traits<T>::textured)
        shaderSet().bindTextureLitProgram();
    else
        shaderSet().bindColorLitProgram();
}

template <typename T> void VertexListTemplate<T>::bindShadowProgram()
{
    if constexpr (Traits<T>::textured)
        shaderSet().bindTextureShadowProgram();
    else
        shaderSet().bindColorShadowProgram();
}

// Drops any normals, so XYZ_UV and XYZ_UV_NORM lists reach the GPU in the same 28-byte layout.
template <typename T> void VertexListQuadTemplate<T>::draw()
{
    using Flat = typename Traits<T>::Flat;
    const auto& vertices = this->vertices;
    std::vector<Flat> quads;
    quads.reserve(vertices.size() / 4 * 4);
    // Dividing before multiplying rounds down to whole quads: 10 vertices give 8.
    for (size_t i = 0; i < vertices.size() / 4 * 4; ++i)
        quads.push_back(flat(vertices[i]));
    drawQuads(quads, vertices.size() == 4);
}

template <typename T> void VertexListQuadTemplate<T>::drawWithNormals()
{
    const auto& vertices = this->vertices;
    const size_t whole = vertices.size() / 4 * 4;
    if constexpr (Traits<T>::hasNormal) {
        // Stored normals are sent as they are, and these quads keep the B–D split whichever way
        // their halves face.
        drawQuads(std::vector<T>(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(whole)),
            vertices.size() == 4);
    } else {
        // Each quad gets one normal; a quad whose halves face apart is split along
        // A–C, which the B–D drawing order gets by starting the outline at B.
        using WithNormal = typename Traits<T>::WithNormal;
        std::vector<WithNormal> quads;
        quads.reserve(whole);
        for (size_t q = 0; q < whole; q += 4) {
            const T* v = &vertices[q];
            const QuadNormal n = quadNormal(position(&v[0]), position(&v[1]), position(&v[2]), position(&v[3]));
            // Starting at B makes the outline B, C, D, A, which drawQuads cuts into B C A and A C
            // D. The rotation changes the diagonal but not the winding.
            static const int bd[4] = { 0, 1, 2, 3 }, ac[4] = { 1, 2, 3, 0 };
            for (int i : n.otherDiagonal ? ac : bd)
                quads.push_back(withNormal(v[i], n.normal));
        }
        drawQuads(quads, vertices.size() == 4);
    }
}

template <typename T> void VertexListTriangleTemplate<T>::draw()
{
    using Flat = typename Traits<T>::Flat;
    const auto& vertices = this->vertices;
    std::vector<Flat> list;
    // Left-over vertices are ignored: 7 give two triangles.
    for (size_t i = 0; i < vertices.size() / 3 * 3; ++i)
        list.push_back(flat(vertices[i]));
    drawTemporaryList(list.data(), static_cast<uint32_t>(list.size()), sizeof(Flat));
}

template <typename T> void VertexListTriangleTemplate<T>::drawWithNormals()
{
    const auto& vertices = this->vertices;
    const size_t whole = vertices.size() / 3 * 3;
    if constexpr (Traits<T>::hasNormal) {
        // The vertices already have the layout to send, so they are drawn straight from the list,
        // cut to whole triangles by the count.
        drawTemporaryList(vertices.data(), static_cast<uint32_t>(whole), sizeof(T));
    } else {
        using WithNormal = typename Traits<T>::WithNormal;
        std::vector<WithNormal> list;
        list.reserve(whole);
        for (size_t t = 0; t < whole; t += 3) {
            const T* v = &vertices[t];
            float ca[3], ba[3], n[3];
            subtract(position(&v[2]), position(&v[0]), ca);
            subtract(position(&v[1]), position(&v[0]), ba);
            // cross(C − A, B − A) has the same orientation as in quadNormal, so quads and
            // triangles with the same winding face the same way. All three corners get this one
            // normal.
            cross(ca, ba, n);
            normalise(n);
            for (int i = 0; i < 3; ++i)
                list.push_back(withNormal(v[i], n));
        }
        drawTemporaryList(list.data(), static_cast<uint32_t>(list.size()), sizeof(WithNormal));
    }
}

// The member definitions are visible in this file alone, so other files link against these
// instantiations. A further vertex type needs its Traits, its lines here and the matching extern
// declarations in the header.
template class VertexListTemplate<XYZ_UV>;
template class VertexListTemplate<XYZ_COL>;
template class VertexListTemplate<XYZ_UV_NORM>;
template class VertexListTemplate<XYZ_COL_NORM>;
template class VertexListQuadTemplate<XYZ_UV>;
template class VertexListQuadTemplate<XYZ_COL>;
template class VertexListQuadTemplate<XYZ_UV_NORM>;
template class VertexListQuadTemplate<XYZ_COL_NORM>;
template class VertexListTriangleTemplate<XYZ_UV>;
template class VertexListTriangleTemplate<XYZ_COL>;
template class VertexListTriangleTemplate<XYZ_UV_NORM>;
template class VertexListTriangleTemplate<XYZ_COL_NORM>;

} // namespace Media
