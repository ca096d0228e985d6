// The project-file tests' setting: the real effects (see RegistrySetting.h) and a project
// with its root scene.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "builtin/RegistrySetting.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Project.h"
#include "edit/ProjectFile.h"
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

// The object's effect of that name; throws when it has none. Names are compared as text:
// the same words in two places need not share one address.
inline Effect::EffectBase& effectNamed(Edit::Object& object, const wchar_t* name)
{
    const auto found = std::find_if(object.effects.begin(), object.effects.end(),
        [&](const auto& effect) { return std::wstring_view(effect->name) == name; });
    if (found == object.effects.end())
        throw std::runtime_error("no effect " + System::toNarrow(name));
    return **found;
}

// An item of a filter and the text it is changed to, as the project file writes it.
struct FilterSetting {
    const wchar_t* filter;
    const wchar_t* item;
    const char* text;
};

// Adds the filters to the object by name, in that order, and changes their items as the
// settings say. A name the catalogue does not know fails the test.
inline void addFilters(
    Edit::Object& object, std::initializer_list<const wchar_t*> filters, std::span<const FilterSetting> settings)
{
    for (const wchar_t* name : filters)
        ASSERT_GE(Edit::EffectManager(object).setEffectByName(name), 0) << System::toNarrow(name);
    for (const FilterSetting& s : settings)
        itemOf(effectNamed(object, s.filter), s.item).fromString(s.text);
}

// Reads the project file into the project, which holds only its root scene as the editor's
// does when it opens one, and gives the first scene read; a file read only in part fails
// the test.
inline std::shared_ptr<Edit::Scene> readProject(Edit::Project& project, const std::wstring& file)
{
    project.getOrCreateScene(0, Edit::SceneDefaults {});
    EXPECT_FALSE(Edit::ProjectFile::loadProjectFile(project, file).partial);
    return project.getSceneList().front();
}

// Reads the scene file into the project's root scene and gives that scene; a file read only
// in part fails the test.
inline std::shared_ptr<Edit::Scene> readScene(Edit::Project& project, const std::wstring& file)
{
    auto scene = project.getOrCreateScene(0, Edit::SceneDefaults {});
    EXPECT_FALSE(Edit::ProjectFile::loadSceneFile(file, *scene).partial);
    return scene;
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

    // Writes the project to first.vtp2, reads that into a fresh project and writes it to
    // second.vtp2, which must hold the same bytes; gives the bytes.
    std::string expectWrittenBack(const Edit::Project& written) const
    {
        const std::wstring first = path("first.vtp2");
        Edit::ProjectFile::saveProjectFile(written, first);
        Edit::Project loaded;
        readProject(loaded, first);
        const std::wstring second = path("second.vtp2");
        Edit::ProjectFile::saveProjectFile(loaded, second);
        const std::string bytes = bytesOf(first);
        EXPECT_EQ(bytesOf(second), bytes);
        return bytes;
    }

    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder folder;
    std::optional<RegistrySetting> effects;
    Edit::Project project;
    std::shared_ptr<Edit::Scene> root;
};

} // namespace BuiltinTest
