// The settings service over private folders and the program's one effect registry with the
// built-in effects, as the render and the plug-ins find them; the registry goes first, then
// the settings, when this goes.
#pragma once

#include <optional>
#include <utility>

#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

namespace BuiltinTest {

class BuiltinRegistry {
public:
    explicit BuiltinRegistry(Effect::EffectService::ErrorReporter report = {})
    {
        locations_.appData = System::toWide(appData.path());
        locations_.appInstall = System::toWide(install_.path());
        settings_.emplace(locations_);
        registry_.emplace(std::move(report), Effect::BuiltinEffects::classes());
    }

    Effect::EffectService& operator*() const { return **registry_; }
    Effect::EffectService* operator->() const { return &**registry_; }

    // The settings' own folder, where a test may keep its files too.
    TestSupport::TempFolder appData { "vetrel2-appdata" };

private:
    TestSupport::TempFolder install_ { "vetrel2-install" };
    Setting::SettingService::Locations locations_;
    std::optional<System::Singleton<Setting::SettingService>::Hold> settings_;
    std::optional<System::Singleton<Effect::EffectService>::Hold> registry_;
};

} // namespace BuiltinTest
