// The project-file tests' setting: the settings service over private folders, the real
// effect registry with the built-in effects and the effect manager's operations, and a
// project with its root scene.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "builtin/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "edit/Project.h"
#include "edit/Scene.h"
#include "edit/SceneDefaults.h"
#include "effect/core/EffectBase.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "support/TempFolder.h"

namespace BuiltinTest {

// The effect's item of that name; throws when it has none.
inline Effect::EffectItem& itemOf(Effect::EffectBase& effect, const wchar_t* name)
{
    const auto found = std::find_if(
        effect.items.begin(), effect.items.end(), [&](const Effect::EffectItem* item) { return item->name == name; });
    if (found == effect.items.end())
        throw std::runtime_error("no item " + System::toNarrow(name));
    return **found;
}

class ProjectFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        locations.appData = System::toWide(appData.path());
        locations.appInstall = System::toWide(install.path());
        settings.emplace(locations);
        registry.emplace(
            [this](const std::wstring& text) { errors.push_back(text); }, Effect::BuiltinEffects::classes());
        Edit::EffectManager::installOperations();
        root = project.getOrCreateScene(0, Edit::SceneDefaults {});
    }
    void TearDown() override { Edit::EffectOperations::install({}); }

    std::wstring path(const std::string& name) const { return System::toWide(folder.file(name)); }
    static std::string bytesOf(const std::wstring& file) { return TestSupport::readFile(System::toNarrow(file)); }

    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder appData { "vetrel2-appdata" };
    TestSupport::TempFolder install { "vetrel2-install" };
    TestSupport::TempFolder folder;
    Setting::SettingService::Locations locations;
    std::optional<System::Singleton<Setting::SettingService>::Hold> settings;
    std::vector<std::wstring> errors;
    std::optional<Effect::EffectService> registry;
    Edit::Project project;
    std::shared_ptr<Edit::Scene> root;
};

} // namespace BuiltinTest
