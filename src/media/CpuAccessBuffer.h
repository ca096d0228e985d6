// Memory that GPU images are read back into; a read scope gives its rows.
#pragma once

#include "platform/gpu/Format.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform::Gpu {
class Texture;
}

namespace Media {

class CpuAccessBuffer {
public:
    // Room for width × height pixels of format, rows tightly packed. Throws for an
    // empty size or a format without a memory layout.
    CpuAccessBuffer(uint32_t width, uint32_t height, Platform::Gpu::Format format);

    // Copies the whole texture (same size and format) into this memory, waiting for the GPU.
    void copyResource(const std::shared_ptr<Platform::Gpu::Texture>& texture);

    // The memory as read: data, row pitch and total size.
    class ReadScope {
    public:
        explicit ReadScope(const CpuAccessBuffer& buffer)
            : data(buffer.memory_.data())
            , rowPitch(buffer.rowPitch_)
            , depthPitch(static_cast<uint32_t>(buffer.memory_.size()))
        {
        }
        const uint8_t* data;
        uint32_t rowPitch;
        uint32_t depthPitch;
    };

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

private:
    uint32_t width_, height_;
    Platform::Gpu::Format format_;
    uint32_t rowPitch_ = 0;
    std::vector<uint8_t> memory_;
};

} // namespace Media
