// Vertex buffers.
#include "media/VertexBuffer.h"

#include "media/GpuFormat.h"
#include "platform/gpu/Buffer.h"

namespace Media {

// Releases the old buffer before creating its replacement; if creation throws, buffer stays null
// while vertexCount and stride already hold the new values.
void VertexBufferCommon::create(const void* data, uint32_t count, uint32_t vertexStride)
{
    vertexCount = count;
    stride = vertexStride;
    buffer.reset();
    buffer = gpuCall("Media::VertexBufferCommon::create", "Direct3DService::Get().device->CreateBuffer", [&] {
        return Platform::Gpu::Buffer::create(Platform::Gpu::BufferKind::Vertex, size_t { count } * vertexStride, data);
    });
}

} // namespace Media
