// Running a compute pass: the binds, the dispatch and the unbinds of every pass.
#include "media/ComputePass.h"

#include "media/ComputeShader.h"
#include "media/ConstantBuffer.h"
#include "media/Direct3DService.h"
#include "media/GpuFormat.h"
#include "media/PassBinds.h"
#include "platform/gpu/Context.h"

namespace Media {

void runComputePass(const ComputePass& pass)
{
    gpuCall(pass.place, [&] { runComputePassUnchecked(pass); });
}

void runComputePassUnchecked(const ComputePass& pass)
{
    if (!pass.shader || !pass.shader->shader || pass.groupsX == 0 || pass.groupsY == 0 || pass.groupsZ == 0)
        return;
    Platform::Gpu::Context& gpu = Direct3DService::get().context();
    bindPassConstants(pass);
    // Unbind whatever happens, so a failed dispatch leaves no image in a slot.
    struct Unbind {
        Platform::Gpu::Context& gpu;
        const ComputePass& pass;
        ~Unbind()
        {
            // Only a slot out of range throws here; binding it failed already.
            for (const auto& binding : pass.textures)
                try {
                    gpu.setTexture(binding.slot, nullptr);
                } catch (...) {
                }
            for (const auto& binding : pass.storage)
                try {
                    gpu.setStorageImage(binding.slot, nullptr);
                } catch (...) {
                }
        }
    } unbind { gpu, pass };
    bindPassImages(pass);
    pass.shader->dispatch(pass.groupsX, pass.groupsY, pass.groupsZ);
}

} // namespace Media
