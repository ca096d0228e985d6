// Shader constant buffers: the GPU buffer, and the variant with a CPU copy that
// its users fill and upload whole before binding.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform::Gpu {
class Buffer;
}

namespace Media {

class ConstantBufferCommon {
public:
    virtual ~ConstantBufferCommon() = default;
    // Replaces the buffer by one of size bytes, holding data when it is not null.
    void create(const void* data, uint32_t size);

    std::shared_ptr<Platform::Gpu::Buffer> buffer;
};

class ConstantBuffer : public ConstantBufferCommon {
public:
    explicit ConstantBuffer(uint32_t size);

    // Copies the CPU copy into the GPU buffer and binds it to constant slot `slot`.
    void upload(int slot = 0);

    std::vector<uint8_t> data;
};

} // namespace Media
