// One draw described as a value: what it draws into, what it reads, the states and
// the geometry. Effects fill a pass and hand it to runDrawPass, so the order of
// binds, the draw and the unbinds afterwards live in one place.
#pragma once

#include <memory>
#include <vector>

#include "media/ConstantBytes.h"

namespace Platform::Gpu {
class BlendState;
class RasterizerState;
class Sampler;
class Texture;
} // namespace Platform::Gpu

namespace Media {

class ConstantBuffer;
class ConstantBufferCommon;
class PixelShader;
class VertexBufferCommon;
class VertexList;
class VertexShader;

struct DrawPass {
    using TexturePtr = std::shared_ptr<Platform::Gpu::Texture>;

    template <typename T> struct Slot {
        int slot = 0;
        T bound {};
    };

    // The program pair of a vertex list; lit lists draw with their normals.
    enum class ListProgram { plain, depth, lit, shadow };

    // Names the operation in the system's exception when the GPU fails.
    const char* place = "Media::runDrawPass";

    // The colour target; the viewport covers all of it.
    TexturePtr target {};
    // Storage images the pixel shader writes beside the target.
    std::vector<Slot<TexturePtr>> storage {};
    // Textures the shaders read; a null texture clears its slot.
    std::vector<Slot<TexturePtr>> textures {};
    // Constants carried by value: copied into the running context's own constant memory
    // and bound. The form for every constant that changes from pass to pass.
    std::vector<Slot<ConstantBytes>> constantValues {};
    // Constant blocks whose CPU copies the caller filled: uploaded, then bound.
    std::vector<Slot<ConstantBuffer*>> constants {};
    // Constant buffers whose contents are on the GPU already: bound as they are.
    std::vector<Slot<const ConstantBufferCommon*>> boundConstants {};

    // States; null leaves what is bound.
    const Platform::Gpu::BlendState* blend = nullptr;
    const float* blendFactor = nullptr;
    const Platform::Gpu::RasterizerState* rasterizer = nullptr;
    std::shared_ptr<Platform::Gpu::Sampler> sampler {}; // s0

    // The geometry: a vertex list through its program pair of listProgram, or
    // vertices drawn whole through vertexProgram and pixelShader. vertexValues are
    // vertices carried by value, vertexStride bytes apart, drawn as a triangle strip
    // from the running context's own vertex memory.
    // A pixel shader alone covers the target through the full-screen draw its
    // signature chose, which binds rasterizer state 0 and blend (none: blending off).
    // With a vertex list, a pixel shader replaces the pixel program of the list's pair.
    VertexList* list = nullptr;
    ListProgram listProgram = ListProgram::plain;
    const VertexBufferCommon* vertices = nullptr;
    std::vector<uint8_t> vertexValues {};
    uint32_t vertexStride = 0;
    const VertexShader* vertexProgram = nullptr;
    PixelShader* pixelShader = nullptr;
};

// Binds the pass, draws it, then clears every target, storage and texture slot it
// bound, so no draw sees another's resources. GPU failures throw the system's
// exception at pass.place. Constant buffers stay bound.
void runDrawPass(const DrawPass& pass);
// The same, leaving a GPU failure as the layer's error, for media code that reports it
// at the place of the operation it is part of.
void runDrawPassUnchecked(const DrawPass& pass);

} // namespace Media
