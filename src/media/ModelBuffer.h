// A 3-D model read from a file: one mesh of triangles per group of faces that share a
// material, shared by the model cache and every object that draws it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Gpu {
class Sampler;
}

namespace Media {

class ResourceBuffer;
class VertexList;

class ModelBuffer {
public:
    struct Vertex {
        float x, y, z;
        float u, v;
        float nx, ny, nz;
    };
    static_assert(sizeof(Vertex) == 32);

    struct Mesh {
        std::vector<Vertex> vertices; // three per triangle
        std::wstring texturePath; // the diffuse texture; empty when the mesh has none
        std::array<float, 4> colour { 0.5f, 0.5f, 0.5f, 1.0f }; // diffuse red, green, blue and alpha
        std::array<float, 3> scale { 100.0f, 100.0f, 100.0f }; // one model unit is 100 pixels at 100 %
    };

    // Whether the image readers take a file of this (lower-cased) extension: the input
    // service answers it, from a layer above this one.
    using ImageExtensionTest = std::function<bool(const std::wstring& extension)>;

    // The model of an .obj file, or empty when the extension is not "obj" or the load
    // fails (the program's own errors have logged themselves). flip turns the model
    // from a right-handed file into this system's left-handed space.
    static std::shared_ptr<ModelBuffer> createFromFile(
        const std::wstring& fileName, bool flip, const ImageExtensionTest& isImageExtension);

    // One mesh as the object's output stage draws it: its vertex list in model units,
    // the texture it reads (none: the list carries the colour), the sampler, and the
    // factors by which the object's scale and alpha are multiplied while it is drawn.
    struct MeshDraw {
        std::shared_ptr<VertexList> list;
        ResourceBuffer* texture = nullptr;
        std::shared_ptr<Platform::Gpu::Sampler> sampler;
        std::array<float, 3> scale { 1.0f, 1.0f, 1.0f };
        float alpha = 1.0f;
    };
    // Where a model is drawn: the GPU copy of a texture file (the VRAM cache; empty
    // when it cannot be had), and the object's output stage.
    struct DrawTarget {
        std::function<std::shared_ptr<ResourceBuffer>(const std::wstring& path)> texture;
        std::function<void(const MeshDraw& mesh)> output;
    };

    // Hands every mesh that has triangles, in order, to the target's output: textured
    // meshes as lit textured lists, the others, and those whose texture cannot be had,
    // as lit lists of the mesh colour.
    void draw(const DrawTarget& target) const;
    // The lists of one mesh, without a texture or with one.
    static std::shared_ptr<VertexList> makeColouredList(const Mesh& mesh);
    static std::shared_ptr<VertexList> makeTexturedList(const Mesh& mesh);
    // The bytes the model's vertices take, which the model cache counts against its budget.
    uint64_t byteSize() const;

    std::vector<Mesh> meshes;
};

} // namespace Media
