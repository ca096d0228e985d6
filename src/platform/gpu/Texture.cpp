// Textures: storage, upload in the client format, YUY2 unpacking and write fences.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/Texture.h"

#include "platform/gpu/Context.h"
#include "platform/gpu/DriverLock.h"
#include "platform/gpu/Fence.h"
#include "platform/gpu/GlCheck.h"
#include "platform/gpu/GpuError.h"

#include <GL/glcorearb.h>

#include <atomic>

namespace Platform::Gpu {

namespace {

std::atomic<uint64_t> nextSerial { 1 };

void setRowPitch(GLenum parameter, size_t rowPitch, uint32_t bytesPerPixel)
{
    glPixelStorei(parameter == GL_UNPACK_ROW_LENGTH ? GL_UNPACK_ALIGNMENT : GL_PACK_ALIGNMENT, 1);
    glPixelStorei(parameter, rowPitch == 0 ? 0 : static_cast<GLint>(rowPitch / bytesPerPixel));
}

} // namespace

std::shared_ptr<Texture> Texture::create(const TextureDesc& desc, const void* data, size_t rowPitch)
{
    return make(desc, data, rowPitch);
}

std::unique_ptr<Texture> Texture::make(const TextureDesc& desc, const void* data, size_t rowPitch)
{
    DriverLock::Scope driver;
    Context& context = Context::current();
    const FormatInfo& info = formatInfo(desc.format);
    if (info.internalFormat == 0)
        throw GpuError("glTextureStorage2D", GL_INVALID_ENUM, "unknown texture format");
    if (desc.storage && !info.storage)
        throw GpuError("glBindImageTexture", GL_INVALID_OPERATION,
            std::string("format ") + formatName(desc.format) + " cannot be a storage image");
    GLuint id = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &id);
    std::unique_ptr<Texture> texture(new Texture(desc, id));
    glTextureStorage2D(id, 1, info.internalFormat, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height));
    checkGl("glTextureStorage2D");
    glTextureParameteriv(id, GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
    glTextureParameteri(id, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTextureParameteri(id, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTextureParameteri(id, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTextureParameteri(id, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTextureParameteri(id, GL_TEXTURE_MAX_LEVEL, 0);
    if (data != nullptr)
        texture->write(data, rowPitch, false);
    else
        texture->markWritten(context);
    return texture;
}

Texture::Texture(const TextureDesc& desc, uint32_t id)
    : desc_(desc)
    , id_(id)
    , serial_(nextSerial.fetch_add(1))
{
}

Texture::~Texture()
{
    DriverLock::Scope driver;
    try {
        // Also for the fence, deleted after this. No context has the texture bound any more
        // (each unbinds what its slots let go of); the waits order the delete after the
        // other contexts' last commands on it.
        Context& context = Context::current();
        waitForWrites(context);
        waitForReads(context);
        glDeleteTextures(1, &id_);
    } catch (const std::exception&) {
        // No context on this thread any more (process exit): the share group goes with it.
    }
}

void Texture::upload(const void* data, size_t rowPitch) { write(data, rowPitch, true); }

void Texture::write(const void* data, size_t rowPitch, bool queued)
{
    DriverLock::Scope driver;
    Context& context = Context::current();
    const FormatInfo& info = formatInfo(desc_.format);
    waitForWrites(context);
    if (desc_.format == Format::YUY2) {
        // Two pixels share one 4-byte group; upload the groups, then unpack them
        // into one texel per pixel with the layer's shader.
        TextureDesc packedDesc { (desc_.width + 1) / 2, desc_.height, Format::RGBA8, false, false };
        auto packed = Texture::create(packedDesc, nullptr);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPitch == 0 ? 0 : static_cast<GLint>(rowPitch / 4));
        glTextureSubImage2D(packed->id(), 0, 0, 0, static_cast<GLsizei>(packedDesc.width),
            static_cast<GLsizei>(packedDesc.height), GL_RGBA, GL_UNSIGNED_BYTE, data);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        checkGl("glTextureSubImage2D");
        context.unpackYuy2(*this, packed);
        markWritten(context);
        return;
    }
    const auto copy = [&] {
        setRowPitch(GL_UNPACK_ROW_LENGTH, rowPitch, info.bytesPerPixel);
        glTextureSubImage2D(id_, 0, 0, 0, static_cast<GLsizei>(desc_.width), static_cast<GLsizei>(desc_.height),
            info.pixelFormat, info.pixelType, data);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        checkGl("glTextureSubImage2D");
    };
    // The copy maps the texture for the processor, which on the software renderer waits
    // for all queued drawing when any of it names the texture; a texture just made is in
    // none.
    if (queued)
        whenRendererIdle(copy);
    else
        copy();
    markWritten(context);
}

} // namespace Platform::Gpu
