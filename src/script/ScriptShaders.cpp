// Compiling script shaders through the media layer, once per script text.
#include "script/ScriptShaders.h"

#include <map>
#include <unordered_map>

#include "effect/script/ScriptResource.h"
#include "effect/script/ScriptShaderBlocks.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/PixelShader.h"

namespace Plugin {

namespace {

using ShaderMap = std::map<std::string, std::shared_ptr<Media::PixelShader>>;

// By script text: a refreshed script compiles again.
std::unordered_map<std::string, ShaderMap>& cache()
{
    static std::unordered_map<std::string, ShaderMap> shaders;
    return shaders;
}

ShaderMap compile(const Effect::ScriptResource& script)
{
    ShaderMap shaders;
    const std::string sourceName = System::toNarrow(script.name);
    for (const auto& block : Effect::ScriptShaderBlocks::parse(script.text)) {
        if (block.compute)
            continue; // compute shaders are not run by scripts yet
        try {
            auto shader = std::make_shared<Media::PixelShader>();
            shader->compileFromMemory(sourceName.c_str(), block.source.c_str(), block.name.c_str());
            shaders.emplace(block.name, std::move(shader));
        } catch (const std::exception& e) {
            // A failing block ends the list; the ones before it stay usable.
            System::Log::warn("Effect::ScriptEffect::CommonResource::createShaderList",
                L"script shader load faild [%ls]\n%ls", script.name.c_str(), System::toWide(e.what()).c_str());
            break;
        }
    }
    return shaders;
}

} // namespace

Media::PixelShader* ScriptShaders::pixelShader(const Effect::ScriptResource& script, const std::string& name)
{
    auto found = cache().find(script.text);
    if (found == cache().end())
        found = cache().emplace(script.text, compile(script)).first;
    const auto shader = found->second.find(name);
    return shader == found->second.end() ? nullptr : shader->second.get();
}

} // namespace Plugin
