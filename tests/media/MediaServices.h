// The media back end's services made as at start-up from the shipped system.conf: the
// Direct3D service, the state lists and, where drawing needs it, the shared shader set;
// released in reverse order of creation, the service last.
#pragma once

#include <optional>
#include <string>

#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/BlendStateList.h"
#include "media/Direct3DService.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"

namespace MediaTest {

class MediaServices {
public:
    // shadowBufferSize: the side of the shadow maps (system.conf ShadowBufferSize); 0 keeps
    // the shipped one.
    explicit MediaServices(int shadowBufferSize = 0, bool withShaderSet = true)
    {
        systemConf.loadFile(System::toWide(VETREL2_DATA "/system.conf"));
        if (shadowBufferSize > 0)
            systemConf.getValue("Config", "ShadowBufferSize").text = std::to_string(shadowBufferSize);
        direct3D.emplace(systemConf, nullptr);
        samplers.emplace();
        blends.emplace();
        rasterizers.emplace();
        if (withShaderSet)
            shaderSet.emplace();
    }
    MediaServices(const MediaServices&) = delete;
    MediaServices& operator=(const MediaServices&) = delete;

    System::IniFile systemConf;
    std::optional<System::Singleton<Media::Direct3DService>::Hold> direct3D;
    std::optional<System::Singleton<Shader::SamplerStateList>::Hold> samplers;
    std::optional<System::Singleton<Shader::BlendStateList>::Hold> blends;
    std::optional<System::Singleton<Shader::RasterizerStateList>::Hold> rasterizers;
    std::optional<System::Singleton<Shader::ShaderSet>::Hold> shaderSet;
};

} // namespace MediaTest
