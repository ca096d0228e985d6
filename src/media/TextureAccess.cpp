// Copies, read-backs and identities of textures for the layers above media.
#include "media/TextureAccess.h"

#include "media/GpuFormat.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Texture.h"

namespace Media {

using Platform::Gpu::Context;

// Forwards texture work to the calling thread's current context; the copy and read-backs run
// inside gpuCall, which gets the caller's place, while the identity queries read the texture
// itself.
void copyTexture(const char* place, const TexturePtr& destination, const TexturePtr& source)
{
    gpuCall(place, [&] { Context::current().copyTexture(destination, source); });
}

void readTexture(const char* place, const TexturePtr& texture, void* destination)
{
    gpuCall(place, [&] { Context::current().read(texture, destination); });
}

// destination needs width × height × 4 bytes whatever the texture's own format is: 1920 × 1080
// takes 8,294,400.
void readTextureRgba8(const char* place, const TexturePtr& texture, void* destination)
{
    gpuCall(place, [&] { Context::current().readRgba8(texture, destination); });
}

uint64_t textureSerial(const TexturePtr& texture) { return texture ? texture->serial() : 0; }

uint32_t textureName(const TexturePtr& texture) { return texture ? texture->id() : 0; }

void forgetBoundState() { Context::current().forgetBoundState(); }

} // namespace Media
