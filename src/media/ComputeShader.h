// A compute shader dispatched over storage images.
#pragma once

#include "media/ShaderBase.h"
#include "media/ShaderCompile.h"

#include <memory>

namespace Media {

class Direct3DService;

class ComputeShader : public ShaderBase, public ShaderCompile {
public:
    ComputeShader();

    void loadFromMemory(const uint32_t* code, size_t wordCount);
    void loadEmbedded(const Platform::Gpu::EmbeddedShader& embedded);
    // Compiles with target "cs_5_0" and loads the result.
    void compileFromMemory(const char* sourceName, const char* source, const char* entryPoint);
    // Binds through the cache, then dispatches x × y × z thread groups. Storage
    // images are bound separately (Direct3DService::bindComputeUnorderedAccess).
    void dispatch(uint32_t x, uint32_t y, uint32_t z);

    Direct3DService* direct3D;
    std::shared_ptr<Platform::Gpu::Shader> shader;
};

} // namespace Media
