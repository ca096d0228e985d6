// Vertex formats and the GPU buffers that carry vertices.
#pragma once

#include "platform/gpu/Context.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform::Gpu {
class Buffer;
}

namespace Media {

struct XYZ_UV {
    float x, y, z;
    float u, v;
    float alpha;
    uint32_t carried; // carried along unchanged, not read by the vertex programs
};
struct XYZ_COL {
    float x, y, z;
    float r, g, b, a;
};
struct XYZ_UV_NORM {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float alpha;
    uint32_t carried;
};
struct XYZ_COL_NORM {
    float x, y, z;
    float nx, ny, nz;
    float r, g, b, a;
};
static_assert(sizeof(XYZ_UV) == 28 && sizeof(XYZ_COL) == 28);
static_assert(sizeof(XYZ_UV_NORM) == 40 && sizeof(XYZ_COL_NORM) == 40);

class VertexBufferCommon {
public:
    virtual ~VertexBufferCommon() = default;

    // Stores count and stride and makes a new GPU buffer of count × stride bytes
    // holding data when given. The owner sets the topology.
    void create(const void* data, uint32_t count, uint32_t vertexStride);

    std::shared_ptr<Platform::Gpu::Buffer> buffer;
    uint32_t vertexCount = 0;
    uint32_t stride = 0;
    Platform::Gpu::Topology topology = Platform::Gpu::Topology::TriangleStrip;
};

} // namespace Media
