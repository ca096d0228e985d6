// A 3-D model read from a file: one mesh of triangles per group of faces that share a
// material, shared by the model cache and every object that draws it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Media {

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

    std::vector<Mesh> meshes;
};

} // namespace Media
