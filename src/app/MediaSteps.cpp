// The GPU device with its state lists and shaders, fonts, sound and drawing resources: the
// windows, the render workers and the effects all draw or play through them.
#include "app/MediaSteps.h"

#include "app/LifeCycle.h"
#include "app/MessageDialogs.h"
#include "app/ProgramState.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/BlendStateList.h"
#include "media/Direct3DService.h"
#include "media/FontManager.h"
#include "media/RasterizerStateList.h"
#include "media/ResourceSet.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "media/XAudio2Service.h"

namespace App {

void addMediaSteps(LifeCycle& steps, ProgramState& s)
{
    steps.add(
        "direct3d service",
        [&s] {
            // A device without rasterizer-ordered views warns once as the service starts;
            // the main window does not exist yet, so the box belongs to no window.
            Media::Direct3DService::setWarningBox([](const std::string& text, const std::string& caption) {
                Dialog::showWarning(System::toWide(text), System::toWide(caption));
            });
            s.direct3D = std::make_unique<System::Singleton<Media::Direct3DService>::Hold>(
                settingsOf(s).system.systemConf, &Setting::SettingService::getMainStore());
            s.samplers = std::make_unique<System::Singleton<Shader::SamplerStateList>::Hold>();
            s.blends = std::make_unique<System::Singleton<Shader::BlendStateList>::Hold>();
            s.rasterizers = std::make_unique<System::Singleton<Shader::RasterizerStateList>::Hold>();
            s.shaders = std::make_unique<System::Singleton<Shader::ShaderSet>::Hold>();
        },
        [&s] {
            s.shaders.reset();
            s.rasterizers.reset();
            s.blends.reset();
            s.samplers.reset();
            s.direct3D.reset();
            Media::Direct3DService::setWarningBox({});
        });
    steps.add(
        "font manager",
        [&s] {
            s.fonts = std::make_unique<System::Singleton<Media::FontManager>::Hold>(
                Media::FontManager::environmentLocale(), L"Noto Sans CJK JP");
        },
        [&s] { s.fonts.reset(); });
    steps.add(
        "sound service", [&s] { s.sound = std::make_unique<System::Singleton<Media::XAudio2Service>::Hold>(); },
        [&s] { s.sound.reset(); });
    steps.add(
        "drawing resources", [&s] { s.resources = std::make_unique<System::Singleton<Resource::ResourceSet>::Hold>(); },
        [&s] { s.resources.reset(); });
}

} // namespace App
