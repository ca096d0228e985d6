// Constant buffers.
#include "media/ConstantBuffer.h"

#include "media/GpuFormat.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/Context.h"

namespace Media {

// Creates uniform buffers and, for the variant with a CPU copy, sends that copy to the GPU and
// binds it.
void ConstantBufferCommon::create(const void* data, uint32_t size)
{
    buffer.reset();
    buffer = gpuCall("Media::ConstantBufferCommon::create", "Direct3DService::Get().device->CreateBuffer",
        [&] { return Platform::Gpu::Buffer::create(Platform::Gpu::BufferKind::Uniform, size, data); });
}

ConstantBuffer::ConstantBuffer(uint32_t size)
    : data(size)
{
    create(nullptr, size);
}

void ConstantBuffer::upload(int slot)
{
    // The whole vector is sent, so data should keep the size the GPU buffer was created with.
    buffer->update(data.data(), data.size());
    Platform::Gpu::Context::current().setConstantBuffer(slot, buffer);
}

} // namespace Media
