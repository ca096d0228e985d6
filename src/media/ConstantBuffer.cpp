// Constant buffers.
#include "media/ConstantBuffer.h"

#include "foundation/Exception.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/GpuError.h"

namespace Media {

void ConstantBufferCommon::create(const void* data, uint32_t size)
{
    buffer.reset();
    try {
        buffer = Platform::Gpu::Buffer::create(Platform::Gpu::BufferKind::Uniform, size, data);
    } catch (const Platform::Gpu::GpuError& e) {
        throw System::Exception::fromCode("Direct3DService::Get().device->CreateBuffer",
            "Media::ConstantBufferCommon::create", e.code(), e.text().c_str());
    }
}

ConstantBuffer::ConstantBuffer(uint32_t size) : data(size)
{
    create(nullptr, size);
}

void ConstantBuffer::upload(int slot)
{
    buffer->update(data.data(), data.size());
    Platform::Gpu::Context::current().setConstantBuffer(slot, buffer);
}

} // namespace Media
