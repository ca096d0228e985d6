// What a test of projects, edits or panes over the real effects stands on: the settings
// service over private folders, the effect registry with the built-in effects (or a
// table the test gives) and the effect manager's operations, taken back when it goes.
// The path variables' folders (TempDataFolders) are the test's own: its members may
// expand them before this is made.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"

namespace BuiltinTest {

class RegistrySetting {
public:
    explicit RegistrySetting(Effect::EffectService::BuiltinClasses classes = Effect::BuiltinEffects::classes())
    {
        locations_.appData = System::toWide(appData_.path());
        locations_.appInstall = System::toWide(install_.path());
        settings_.emplace(locations_);
        registry.emplace([this](const std::wstring& text) { errors.push_back(text); }, std::move(classes));
        Edit::EffectManager::installOperations();
    }
    ~RegistrySetting() { Edit::EffectOperations::install({}); }
    RegistrySetting(const RegistrySetting&) = delete;
    RegistrySetting& operator=(const RegistrySetting&) = delete;

private:
    TestSupport::TempFolder appData_ { "vetrel2-appdata" };
    TestSupport::TempFolder install_ { "vetrel2-install" };
    Setting::SettingService::Locations locations_;
    std::optional<System::Singleton<Setting::SettingService>::Hold> settings_;

public:
    // What the registry reported while it read the effects.
    std::vector<std::wstring> errors;
    std::optional<Effect::EffectService> registry;
};

} // namespace BuiltinTest
