// Vertex buffers.
#include "media/VertexBuffer.h"

#include "foundation/Exception.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/Buffer.h"

namespace Media {

void VertexBufferCommon::create(const void* data, uint32_t count, uint32_t vertexStride)
{
    vertexCount = count;
    stride = vertexStride;
    buffer.reset();
    try {
        buffer = Platform::Gpu::Buffer::create(
            Platform::Gpu::BufferKind::Vertex, size_t{count} * vertexStride, data);
    } catch (const Platform::Gpu::GpuError& e) {
        throw System::Exception::fromCode("Direct3DService::Get().device->CreateBuffer",
            "Media::VertexBufferCommon::create", e.code(), e.text().c_str());
    }
}

VertexBuffer::VertexBuffer(uint32_t count, uint32_t vertexStride, Platform::Gpu::Topology vertexTopology)
    : data(size_t{count} * vertexStride)
{
    vertexCount = count;
    stride = vertexStride;
    topology = vertexTopology;
}

void VertexBuffer::upload()
{
    if (!buffer) {
        create(data.data(), vertexCount, stride);
        return;
    }
    buffer->update(data.data(), data.size());
}

} // namespace Media
