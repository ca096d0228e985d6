// Compiling script shaders through the media layer, once per script text.
#include "script/ScriptShaders.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "effect/script/ScriptResource.h"
#include "effect/script/ScriptShaderBlocks.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/ComputeShader.h"
#include "media/Direct3DService.h"
#include "media/PixelShader.h"

namespace Plugin {

namespace {

// A script's shaders by name; a name is either kind, never both.
struct ShaderMap {
    std::map<std::string, std::shared_ptr<Media::PixelShader>> pixel;
    std::map<std::string, std::shared_ptr<Media::ComputeShader>> compute;
};

// By script text: a refreshed script compiles again. The render workers look shaders up
// side by side, so the table has a lock; an entry never changes once made, and a shader
// handed out stays where it is.
struct Cache {
    std::mutex lock;
    // The GPU service the shaders were compiled on; its programs mean nothing to a later one.
    uint64_t service = 0;
    std::unordered_map<std::string, ShaderMap> shaders;
    // Shaders of a service that has gone: their programs were names of its device, which
    // a later device may have given to programs of its own, so they are kept, never deleted.
    std::vector<std::unordered_map<std::string, ShaderMap>> stale;
};

Cache& cache()
{
    static Cache* const shaders = new Cache;
    return *shaders;
}

ShaderMap compile(const Effect::ScriptResource& script)
{
    ShaderMap shaders;
    const std::string sourceName = System::toNarrow(script.name);
    for (const auto& block : Effect::ScriptShaderBlocks::parse(script.text)) {
        try {
            if (block.compute) {
                auto shader = std::make_shared<Media::ComputeShader>();
                shader->compileFromMemory(sourceName.c_str(), block.source.c_str(), block.name.c_str());
                if (!shaders.pixel.count(block.name))
                    shaders.compute.emplace(block.name, std::move(shader));
            } else {
                auto shader = std::make_shared<Media::PixelShader>();
                shader->compileFromMemory(sourceName.c_str(), block.source.c_str(), block.name.c_str());
                if (!shaders.compute.count(block.name))
                    shaders.pixel.emplace(block.name, std::move(shader));
            }
        } catch (const std::exception& e) {
            // A failing block ends the list; the ones before it stay usable.
            System::Log::warn("Effect::ScriptEffect::CommonResource::createShaderList",
                L"script shader load faild [%ls]\n%ls", script.name.c_str(), System::toWide(e.what()).c_str());
            break;
        }
    }
    return shaders;
}

const ShaderMap& shadersOf(const Effect::ScriptResource& script)
{
    auto& table = cache();
    const auto* service = System::Singleton<Media::Direct3DService>::findInstance();
    const uint64_t serial = service ? service->serial() : 0;
    std::lock_guard<std::mutex> hold(table.lock);
    if (table.service != serial) {
        if (!table.shaders.empty())
            table.stale.push_back(std::move(table.shaders));
        table.shaders.clear();
        table.service = serial;
    }
    auto found = table.shaders.find(script.text);
    if (found == table.shaders.end())
        found = table.shaders.emplace(script.text, compile(script)).first;
    return found->second;
}

template <typename Shader>
Shader* find(const std::map<std::string, std::shared_ptr<Shader>>& shaders, const std::string& name)
{
    const auto shader = shaders.find(name);
    return shader == shaders.end() ? nullptr : shader->second.get();
}

} // namespace

Media::PixelShader* ScriptShaders::pixelShader(const Effect::ScriptResource& script, const std::string& name)
{
    return find(shadersOf(script).pixel, name);
}

Media::ComputeShader* ScriptShaders::computeShader(const Effect::ScriptResource& script, const std::string& name)
{
    return find(shadersOf(script).compute, name);
}

} // namespace Plugin
