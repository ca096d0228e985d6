// What code above media does with a texture it holds besides drawing with it: whole
// copies, read-backs to the CPU and the numbers that tell textures apart. Those layers
// reach the GPU only through media, so these are the few context calls they need.
#pragma once

#include <cstdint>
#include <memory>

namespace Platform::Gpu {
class Texture;
}

namespace Media {

using TexturePtr = std::shared_ptr<Platform::Gpu::Texture>;

// Texels of source onto destination as they are, over the top-left part both hold. The
// two are different textures (a copy must not read the texture it writes) with texels of
// one size. GPU failures throw the system's exception at place.
void copyTexture(const char* place, const TexturePtr& destination, const TexturePtr& source);

// Every pixel of the texture in its own format, into tightly packed rows; waits for the GPU.
void readTexture(const char* place, const TexturePtr& texture, void* destination);
// The same converted to 8-bit RGBA on the GPU, premultiplied colours kept.
void readTextureRgba8(const char* place, const TexturePtr& texture, void* destination);

// Unique for the process and never reused, so a cache may key on it; 0 for none.
uint64_t textureSerial(const TexturePtr& texture);
// The GPU's own name of the texture, for outside code (a plug-in) that draws with it
// directly; 0 for none. Names are reused once a texture is gone.
uint32_t textureName(const TexturePtr& texture);
// Outside code is about to use the calling thread's context directly: the context binds
// everything again at its next draw instead of trusting what it last bound.
void forgetBoundState();

} // namespace Media
