// A project holding figure objects, saved and read back with the real registry, effect
// manager and built-in figure input: a figure this machine's figure list lacks (a figure
// file of another machine's figure folder) is written back by name, not as another figure.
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
#include "effect/item/EffectItemFigureSelect.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"

namespace {

// A figure object has its input at index 0. The reference points into the object and is valid only
// while that object lives.
Effect::EffectItemFigureSelect& figureOf(const Edit::Object& object)
{
    return BuiltinTest::itemOf(*object.effects[0], L"図形の種類").to<Effect::EffectItemFigureSelect>();
}

class FigureObjectFileTest : public BuiltinTest::ProjectFileFixture { };

// Saves one object for each case, reads the file into a second project and saves that again.
// Names, list membership and the final bytes must all survive the trip.
TEST_F(FigureObjectFileTest, EveryFigureIsWrittenBackAfterSaveAndLoad)
{
    struct Case {
        const char* figure; // as a project made elsewhere stores it; null: the default figure
        const char* saved;
        bool listed;
    };
    const std::vector<Case> cases {
        { nullptr, "円", true },
        { "星型", "星型", true },
        { "Star From Another Folder", "Star From Another Folder", false },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each case gets its own layer, numbered by its index, so the loaded object can be matched
        // to its case by layer.
        auto object = root->createObject(L"図形", static_cast<int32_t>(i), 0, 29);
        ASSERT_TRUE(object);
        if (cases[i].figure)
            figureOf(*object).fromString(cases[i].figure);
    }
    root->updateLayer();
    // Errors raised while the effects were set up are collected here rather than thrown, so they
    // have to be checked before the saved text means anything.
    ASSERT_TRUE(effects->errors.empty()) << System::toNarrow(effects->errors.front());

    const std::wstring first = path("first.vtp2");
    Edit::ProjectFile::saveProjectFile(project, first);
    const std::string saved = bytesOf(first);
    // The search text includes the line end, so a value that merely begins with the expected name
    // does not match.
    for (const Case& c : cases)
        EXPECT_NE(saved.find(std::string("図形の種類=") + c.saved + "\r\n"), std::string::npos) << c.saved << "\n"
                                                                                                << saved;

    Edit::Project loaded;
    const auto scene = BuiltinTest::readProject(loaded, first);
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& objects = scene->getLayerSlot(static_cast<int32_t>(i)).objects;
        // Stops the test before front() is called on an empty list.
        ASSERT_EQ(objects.size(), 1u) << i;
        const auto& figure = figureOf(*objects.front());
        EXPECT_EQ(figure.toString(), cases[i].saved) << i;
        // An unlisted figure still has an index, but the list has no choice under it. This tells a
        // name that was merely kept from one that was resolved.
        EXPECT_EQ(figure.list->choices.count(figure.figureIndex) != 0, cases[i].listed) << i;
        EXPECT_STREQ(objects.front()->effects[0]->getDisplayName(), System::toWide(cases[i].saved).c_str()) << i;
    }
    const std::wstring second = path("second.vtp2");
    Edit::ProjectFile::saveProjectFile(loaded, second);
    // The whole file is compared, so a change in any other setting of the loaded objects would
    // show as well.
    EXPECT_EQ(bytesOf(second), saved);
}

TEST_F(FigureObjectFileTest, ChoosingAListedFigureReplacesTheMissingOne)
{
    auto object = root->createObject(L"図形", 0, 0, 29);
    ASSERT_TRUE(object);
    // The starting point is a project that names a figure the list does not have, saved and loaded
    // so that the name comes from the file.
    figureOf(*object).fromString("Star From Another Folder");
    root->updateLayer();
    const std::wstring first = path("first.vtp2");
    Edit::ProjectFile::saveProjectFile(project, first);

    Edit::Project loaded;
    const auto scene = BuiltinTest::readProject(loaded, first);
    auto& figure = figureOf(*scene->getLayerSlot(0).objects.front());
    figure.fromString("三角形"); // as the figure control sets it
    const std::wstring second = path("second.vtp2");
    Edit::ProjectFile::saveProjectFile(loaded, second);
    const std::string saved = bytesOf(second);
    EXPECT_NE(saved.find("図形の種類=三角形\r\n"), std::string::npos) << saved;
    // The old name may not remain anywhere in the file; a leftover would mean that the item still
    // stores it beside the new choice.
    EXPECT_EQ(saved.find("Star From Another Folder"), std::string::npos) << saved;
}

} // namespace
