// One compute dispatch described as a value, the compute form of DrawPass: the shader,
// the storage images it writes, the textures and constants it reads and the number of
// thread groups. Effects and scripts fill a pass and hand it to runComputePass, so the
// binds, the dispatch and the unbinds afterwards live in one place.
//
// Registers as the shaders declare them: u# is storage slot #, t# texture slot #,
// b# constant slot #, s0 the sampler. Storage images are the working format
// (RWTexture2D<float4> is read and written as 16-bit floats) and must be images made
// drawable (every ResourceBuffer of the working format is). The dispatch waits for
// earlier writes to what it binds and makes its writes visible to every later pass,
// draw or read, so passes chain without further synchronisation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/DrawPass.h"

namespace Media {

class ComputeShader;

struct ComputePass {
    using TexturePtr = DrawPass::TexturePtr;
    template <typename T> using Slot = DrawPass::Slot<T>;

    // Names the operation in the system's exception when the GPU fails.
    const char* place = "Media::runComputePass";

    // The program; a shader whose load failed (no code) runs nothing.
    ComputeShader* shader = nullptr;
    // Storage images the shader reads and writes; a null image clears its slot.
    std::vector<Slot<TexturePtr>> storage {};
    // Textures the shader reads; a null texture clears its slot.
    std::vector<Slot<TexturePtr>> textures {};
    // Constants carried by value: copied into the running context's own constant memory
    // and bound. The form for every constant that changes from pass to pass.
    std::vector<Slot<ConstantBytes>> constantValues {};
    // Constant blocks whose CPU copies the caller filled: uploaded, then bound.
    std::vector<Slot<ConstantBuffer*>> constants {};
    // Constant buffers whose contents are on the GPU already: bound as they are.
    std::vector<Slot<const ConstantBufferCommon*>> boundConstants {};
    // s0, for textures the shader samples; null leaves what is bound.
    std::shared_ptr<Platform::Gpu::Sampler> sampler {};

    // Thread groups on each axis; the group's own size is the shader's numthreads.
    // Any count of 0 runs nothing.
    uint32_t groupsX = 1;
    uint32_t groupsY = 1;
    uint32_t groupsZ = 1;
};

// Binds the pass, dispatches it, then clears every storage and texture slot it bound,
// so no later pass sees its resources. GPU failures throw the system's exception at
// pass.place. Constant buffers stay bound.
void runComputePass(const ComputePass& pass);
// The same, leaving a GPU failure as the layer's error.
void runComputePassUnchecked(const ComputePass& pass);

} // namespace Media
