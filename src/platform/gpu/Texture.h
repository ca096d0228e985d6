// A 2-D texture in the share group, with the fence of its last write so another
// thread's context waits for that write before it uses the texture.
#pragma once

#include "platform/gpu/Format.h"
#include "platform/gpu/WriteFence.h"

#include <cstdint>
#include <memory>

namespace Platform::Gpu {

class Context;

struct TextureDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    Format format = Format::RGBA16F;
    bool renderTarget = false;
    bool storage = false; // may be bound as a storage image (unordered access)
};

class Texture {
public:
    // Creates the texture; data (rows rowPitch bytes apart, 0 = tightly packed) is its
    // first contents when given. YUY2 data is unpacked on the GPU. Throws GpuError.
    static std::shared_ptr<Texture> create(const TextureDesc& desc, const void* data = nullptr, size_t rowPitch = 0);
    // The same, owned alone (for keepers such as the texture pool).
    static std::unique_ptr<Texture> make(const TextureDesc& desc, const void* data = nullptr, size_t rowPitch = 0);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const TextureDesc& desc() const { return desc_; }
    uint32_t width() const { return desc_.width; }
    uint32_t height() const { return desc_.height; }
    Format format() const { return desc_.format; }
    uint32_t id() const { return id_; }
    // Unique for the process; GL names are reused after deletion, serials are not.
    uint64_t serial() const { return serial_; }

    // Replaces the whole image from memory in the texture's client format.
    void upload(const void* data, size_t rowPitch = 0);

    // Called by a context after it wrote the texture, and before it reads it.
    void markWritten(Context& writer) { writes_.markWritten(writer); }
    void waitForWrites(Context& reader) { writes_.waitForWrites(reader); }
    // After a context's commands that read the texture, and before a reuse overwrites it.
    void markRead(Context& reader) { writes_.markRead(reader); }
    void waitForReads(Context& writer) { writes_.waitForReads(writer); }

private:
    Texture(const TextureDesc& desc, uint32_t id);
    // queued: whether drawing of any context may have named the texture (it was not just made).
    void write(const void* data, size_t rowPitch, bool queued);

    TextureDesc desc_;
    uint32_t id_ = 0;
    uint64_t serial_ = 0;
    WriteFence writes_;
};

} // namespace Platform::Gpu
