// Running a draw pass: the binds, the draw and the unbinds of every pass.
#include "media/DrawPass.h"

#include "media/ComputePass.h"
#include "media/ConstantBuffer.h"
#include "media/Direct3DService.h"
#include "media/GpuFormat.h"
#include "media/PassBinds.h"
#include "media/PixelShader.h"
#include "media/VertexBuffer.h"
#include "media/VertexList.h"
#include "media/VertexShader.h"
#include "platform/gpu/Context.h"

namespace Media {

namespace {

// Binds the programs only; drawGeometry picks the draw call. A new enumerator needs a case here,
// and the lit test in drawGeometry must change too if its list draws with normals.
void bindListProgram(VertexList& list, DrawPass::ListProgram program)
{
    switch (program) {
    case DrawPass::ListProgram::plain:
        list.bindProgram();
        break;
    case DrawPass::ListProgram::depth:
        list.bindDepthProgram();
        break;
    case DrawPass::ListProgram::lit:
        list.bindLitProgram();
        break;
    case DrawPass::ListProgram::shadow:
        list.bindShadowProgram();
        break;
    }
}

// Both drawGeometry and runDrawPassUnchecked ask this, so states are skipped exactly when the
// pixel shader's own draw sets them. A vertexProgram does not count as geometry and is ignored in
// a full-screen pass.
bool isFullScreen(const DrawPass& pass) { return !pass.list && !pass.vertices && pass.vertexValues.empty(); }

void drawGeometry(Direct3DService& direct3D, const DrawPass& pass)
{
    if (pass.list) {
        bindListProgram(*pass.list, pass.listProgram);
        // Comes after the pair's bind because the later pixel program is the one that stays;
        // swapped, the list's own would win.
        if (pass.pixelShader)
            pass.pixelShader->bind();
        if (pass.listProgram == DrawPass::ListProgram::lit)
            pass.list->drawWithNormals();
        else
            pass.list->draw();
        return;
    }
    if (isFullScreen(pass)) {
        if (pass.pixelShader)
            pass.pixelShader->draw(pass.pixelShader, pass.blend, pass.blendFactor);
        return;
    }
    if (pass.vertexProgram)
        pass.vertexProgram->bind();
    if (pass.pixelShader)
        pass.pixelShader->bind();
    // Values win over vertices when both are set. The count is a whole division: 112 bytes at
    // stride 28 give 4 vertices, and 120 bytes still give 4. A stride of 0 fails this test before
    // the division and falls through to vertices.
    if (!pass.vertexValues.empty() && pass.vertexStride > 0) {
        direct3D.drawVertices(pass.vertexValues.data(),
            static_cast<uint32_t>(pass.vertexValues.size() / pass.vertexStride), pass.vertexStride,
            Platform::Gpu::Topology::TriangleStrip);
    } else if (pass.vertices) {
        direct3D.drawVertexBuffer(*pass.vertices);
    }
}

} // namespace

template <typename Pass> void bindPassConstants(const Pass& pass)
{
    Direct3DService& direct3D = Direct3DService::get();
    Platform::Gpu::Context& gpu = direct3D.context();
    // The three forms bind in turn, so a slot listed in more than one keeps the last:
    // boundConstants over constants over constantValues.
    for (const auto& [slot, bytes] : pass.constantValues)
        gpu.setConstants(slot, bytes.data(), bytes.size());
    for (const auto& [slot, block] : pass.constants)
        block->upload(slot);
    for (const auto& [slot, block] : pass.boundConstants)
        gpu.setConstantBuffer(slot, block->buffer);
    if (pass.sampler)
        direct3D.bindPixelSampler0(pass.sampler);
}

template <typename Pass> void bindPassImages(const Pass& pass)
{
    Platform::Gpu::Context& gpu = Direct3DService::get().context();
    for (const auto& [slot, image] : pass.storage)
        gpu.setStorageImage(slot, image);
    for (const auto& [slot, texture] : pass.textures)
        gpu.setTexture(slot, texture);
}

// The templates are defined in this source file, so other sources can link only to these
// instantiations; another pass type needs its own pair.
template void bindPassConstants(const DrawPass&);
template void bindPassConstants(const ComputePass&);
template void bindPassImages(const DrawPass&);
template void bindPassImages(const ComputePass&);

void runDrawPass(const DrawPass& pass)
{
    gpuCall(pass.place, [&] { runDrawPassUnchecked(pass); });
}

void runDrawPassUnchecked(const DrawPass& pass)
{
    Direct3DService& direct3D = Direct3DService::get();
    Platform::Gpu::Context& gpu = direct3D.context();
    bindPassConstants(pass);
    // The full-screen draw of a pixel shader binds its own states.
    if (!isFullScreen(pass)) {
        // A blendFactor without a blend state is not passed on.
        if (pass.blend)
            direct3D.bindBlendState(pass.blend, pass.blendFactor);
        if (pass.rasterizer)
            direct3D.bindRasterizerState(pass.rasterizer);
    }
    direct3D.bindRenderTarget(pass.target);
    bindPassImages(pass);

    drawGeometry(direct3D, pass);

    // The bind cache holds no textures, targets or storage images, so these slots can be cleared
    // on the context directly without making it stale. Programs, states and the sampler stay
    // bound.
    for (const auto& binding : pass.textures)
        gpu.setTexture(binding.slot, nullptr);
    gpu.setRenderTargets(nullptr, 0);
    for (const auto& binding : pass.storage)
        gpu.setStorageImage(binding.slot, nullptr);
}

} // namespace Media
