// A project holding text objects, saved and read back with the real registry, effect
// manager, built-in text input and this machine's fonts: a font the machine lacks is
// written back by name, so the project keeps it for a machine that has it.
#include <gtest/gtest.h>

#include "ProjectFileFixture.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "edit/Object.h"
#include "edit/Project.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemFontSelect.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/FontManager.h"

namespace {

using BuiltinTest::itemOf;

Effect::EffectItemFontSelect& fontOf(const Edit::Object& object)
{
    return itemOf(*object.effects[0], L"フォント").to<Effect::EffectItemFontSelect>();
}

class TextObjectFileTest : public BuiltinTest::ProjectFileFixture {
protected:
    // The fonts before the registry, whose text prototype lists them.
    void SetUp() override
    {
        fonts.emplace("en-US", L"Noto Sans CJK JP");
        ProjectFileFixture::SetUp();
    }

    std::optional<System::Singleton<Media::FontManager>::Hold> fonts;
};

TEST_F(TextObjectFileTest, EveryFontIsWrittenBackAfterSaveAndLoad)
{
    struct Case {
        const char* family; // as a project made elsewhere stores it; null: the default font
        bool installed;
    };
    const std::vector<Case> cases {
        { nullptr, true },
        { "DejaVu Sans", true },
        { "Family Only Elsewhere", false },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto object = root->createObject(L"テキスト", static_cast<int32_t>(i), 0, 29);
        ASSERT_TRUE(object);
        itemOf(*object->effects[0], L"テキスト").fromString("text " + std::to_string(i));
        if (cases[i].family)
            fontOf(*object).fromString(cases[i].family);
    }
    root->updateLayer();
    ASSERT_TRUE(effects->errors.empty()) << System::toNarrow(effects->errors.front());

    const std::wstring first = path("first.vtp2");
    Edit::ProjectFile::saveProjectFile(project, first);
    const std::string saved = bytesOf(first);
    EXPECT_NE(saved.find("フォント=Noto Sans CJK JP\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("フォント=DejaVu Sans\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("フォント=Family Only Elsewhere\r\n"), std::string::npos) << saved;

    Edit::Project loaded;
    const auto scene = BuiltinTest::readProject(loaded, first);
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& objects = scene->getLayerSlot(static_cast<int32_t>(i)).objects;
        ASSERT_EQ(objects.size(), 1u) << i;
        const auto& font = fontOf(*objects.front());
        const std::wstring expected = cases[i].family ? System::toWide(cases[i].family) : L"Noto Sans CJK JP";
        EXPECT_EQ(font.familyName(), expected) << i;
        EXPECT_EQ(font.list->choices.count(font.value) != 0, cases[i].installed) << i;
    }
    const std::wstring second = path("second.vtp2");
    Edit::ProjectFile::saveProjectFile(loaded, second);
    EXPECT_EQ(bytesOf(second), saved);
}

TEST_F(TextObjectFileTest, ChoosingAnInstalledFontReplacesTheMissingOne)
{
    auto object = root->createObject(L"テキスト", 0, 0, 29);
    ASSERT_TRUE(object);
    auto& font = fontOf(*object);
    font.fromString("Family Only Elsewhere");
    const auto copy = font.clone();
    EXPECT_TRUE(copy->equals(font));
    EXPECT_EQ(copy->toString(), "Family Only Elsewhere");

    font.value = font.list->findValue(L"DejaVu Sans"); // as the font control sets it
    EXPECT_FALSE(copy->equals(font));
    EXPECT_EQ(font.toString(), "DejaVu Sans");
    copy->copyValue(font);
    EXPECT_TRUE(copy->equals(font));
    EXPECT_EQ(copy->toString(), "DejaVu Sans");
}

} // namespace
