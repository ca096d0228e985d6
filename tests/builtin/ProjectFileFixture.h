// The project-file tests' setting: the real effects (see RegistrySetting.h) and a project
// with its root scene.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "builtin/RegistrySetting.h"
#include "edit/Project.h"
#include "edit/Scene.h"
#include "edit/SceneDefaults.h"
#include "effect/core/EffectBase.h"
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
        effects.emplace();
        root = project.getOrCreateScene(0, Edit::SceneDefaults {});
    }

    std::wstring path(const std::string& name) const { return System::toWide(folder.file(name)); }
    static std::string bytesOf(const std::wstring& file) { return TestSupport::readFile(System::toNarrow(file)); }

    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder folder;
    std::optional<RegistrySetting> effects;
    Edit::Project project;
    std::shared_ptr<Edit::Scene> root;
};

} // namespace BuiltinTest
