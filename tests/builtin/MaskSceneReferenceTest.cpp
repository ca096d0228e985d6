// A mask that shows a scene keeps showing that scene through a save and a reload: when
// another scene or a figure has the same name, and when the scene was renamed since the
// file was written. Files without the scene number are still read by the name.
#include <gtest/gtest.h>

#include "ProjectFileFixture.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Project.h"
#include "edit/ProjectFile.h"
#include "edit/ProjectSceneLookup.h"
#include "edit/Scene.h"
#include "edit/SceneDefaults.h"
#include "effect/context/SceneLookup.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "foundation/StringHelper.h"

namespace {

using BuiltinTest::itemOf;

class MaskSceneReferenceTest : public BuiltinTest::ProjectFileFixture {
protected:
    void SetUp() override
    {
        BuiltinTest::ProjectFileFixture::SetUp();
        const wchar_t* names[] = { L"円", L"dup", L"dup", L"intro" };
        for (int id = 1; id <= 4; ++id)
            project.getOrCreateScene(id, Edit::SceneDefaults {})->name = names[id - 1];
    }

    // A figure on the root scene masked by scene `scene` (negative: left at its figure 円).
    Effect::EffectItemMaskSelect& addMask(int layer, int scene)
    {
        auto object = root->createObject(L"図形", layer, 0, 29);
        Edit::EffectManager(*object).setEffectByName(L"マスク");
        auto& mask = itemOf(*object->effects.back(), L"マスクの種類").to<Effect::EffectItemMaskSelect>();
        const Effect::SceneLookup::Scope scenes(Edit::ProjectSceneLookup::of(project));
        if (scene >= 0)
            mask.setScene(scene);
        return mask;
    }

    static std::string textOf(const Edit::Project& project) { return Edit::ProjectFile::projectText(project); }

    // The mask sources of the root scene's objects, read from the text, layer by layer.
    std::vector<std::pair<int, int>> reload(const std::string& text)
    {
        const std::wstring file = path("masks.vtp2");
        std::ofstream(System::toNarrow(file), std::ios::binary) << text;
        Edit::Project loaded;
        BuiltinTest::readProject(loaded, file);
        std::vector<std::pair<int, int>> sources;
        auto scene = loaded.findScene(0);
        for (int32_t layer = 0; layer < scene->layerCount(); ++layer)
            for (const auto& object : scene->getLayerSlot(layer).objects) {
                const auto& mask = itemOf(*object->effects.back(), L"マスクの種類").to<Effect::EffectItemMaskSelect>();
                sources.emplace_back(mask.sceneIndex, mask.figureIndex);
            }
        return sources;
    }
};

TEST_F(MaskSceneReferenceTest, ScenesComeBackByNumberWhateverTheirNames)
{
    addMask(0, 1); // named like the figure 円
    addMask(1, 3); // the second of two scenes named dup
    addMask(2, 4);
    addMask(3, -1); // the figure itself
    for (auto& [id, scene] : project.scenes)
        scene->updateLayer();
    const std::string text = textOf(project);
    // The value stays the scene's name, which readers without the number understand.
    EXPECT_NE(text.find("マスクの種類=dup\r\n"), std::string::npos);
    EXPECT_NE(text.find("マスクの種類.scene=3\r\n"), std::string::npos);

    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<int, int>> sources; // (scene, figure) per layer
    };
    std::string renamed = text;
    renamed.replace(renamed.find("name=intro"), std::string("name=intro").size(), "name=opening");
    const std::string numberKey = "マスクの種類.scene";
    std::string withoutNumbers;
    for (size_t at = 0, next; at < text.size(); at = next) {
        next = text.find('\n', at) + 1;
        if (text.compare(at, numberKey.size(), numberKey) != 0)
            withoutNumbers += text.substr(at, next - at);
    }
    const Case cases[] = {
        { "as written", text, { { 1, -1 }, { 3, -1 }, { 4, -1 }, { -1, 1 } } },
        { "scene renamed since", renamed, { { 1, -1 }, { 3, -1 }, { 4, -1 }, { -1, 1 } } },
        // By name alone a figure name is the figure and a shared name the smallest number.
        { "without numbers", withoutNumbers, { { -1, 1 }, { 2, -1 }, { 4, -1 }, { -1, 1 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reload(c.text), c.sources);
    }
}

TEST_F(MaskSceneReferenceTest, ANumberOfAMissingSceneFallsBackToTheName)
{
    addMask(0, 4);
    root->updateLayer();
    std::string text = textOf(project);
    const std::string written = "マスクの種類.scene=4";
    text.replace(text.find(written), written.size(), "マスクの種類.scene=9");
    EXPECT_EQ(reload(text), (std::vector<std::pair<int, int>> { { 4, -1 } }));
}

} // namespace
