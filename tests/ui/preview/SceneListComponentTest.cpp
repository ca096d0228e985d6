// The scene list's rules on the real edit service: the root scene keeps its place, drags
// exchange display orders, a click makes a scene current, held keys run the scene
// commands and dropped files are taken by their kind.
#include <gtest/gtest.h>

#include <memory>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "ui/preview/SceneListComponent.h"

namespace {

using Component::SceneListComponent;

class SceneListComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit = std::make_unique<Edit::EditService>(&*events, nullptr, nullptr);
        Edit::UpdateSection section(*edit);
        for (int id = 0; id < 4; ++id) {
            auto scene = edit->project.getOrCreateScene(id);
            scene->displayOrder = id;
            scene->width = 64;
            scene->height = 48;
        }
        edit->setCurrentScene(0);
    }
    std::vector<int> order(const SceneListComponent& list) const
    {
        std::vector<int> ids;
        for (const auto& button : list.buttons())
            ids.push_back(button.scene->id);
        return ids;
    }

    System::Singleton<Event::EventService>::Hold events;
    std::unique_ptr<Edit::EditService> edit;
};

TEST_F(SceneListComponentTest, TheRootSceneStaysFirstAndDragsExchangeDisplayOrders)
{
    SceneListComponent list(*edit, *events, 20); // buttons 22 pixels high
    EXPECT_EQ(order(list), (std::vector<int> { 0, 1, 2, 3 }));

    EXPECT_FALSE(list.press(0)) << "the root scene shows the no cursor";
    list.drag(80);
    EXPECT_EQ(order(list), (std::vector<int> { 0, 1, 2, 3 }));
    list.release(false);
    EXPECT_EQ(edit->currentScene()->id, 0) << "a click still makes the root scene current";

    EXPECT_TRUE(list.press(3));
    list.drag(-10);
    EXPECT_EQ(order(list), (std::vector<int> { 0, 1, 2, 3 })) << "not past half of scene 2 yet";
    list.drag(-12);
    EXPECT_EQ(order(list), (std::vector<int> { 0, 1, 3, 2 }));
    EXPECT_EQ(edit->findScene(3)->displayOrder, 2);
    EXPECT_EQ(edit->findScene(2)->displayOrder, 3);
    list.drag(-100);
    EXPECT_EQ(order(list), (std::vector<int> { 0, 3, 1, 2 })) << "never above the root scene";
    list.release(true);
    EXPECT_EQ(edit->currentScene()->id, 0) << "a drag selects nothing";

    list.rebuild();
    EXPECT_EQ(order(list), (std::vector<int> { 0, 3, 1, 2 }));
    ASSERT_TRUE(list.press(2));
    list.release(false);
    EXPECT_EQ(edit->currentScene()->id, 1);
}

TEST_F(SceneListComponentTest, KeysActOnlyWhileAButtonIsHeldAndTheRootIsNeverDeleted)
{
    SceneListComponent list(*edit, *events, 20);
    EXPECT_FALSE(list.dragKey(SceneListComponent::keyCopy)) << "no button held";
    EXPECT_FALSE(edit->project.getClipboardScene());
    list.press(2);
    EXPECT_FALSE(list.dragKey('Q'));
    list.press(2);
    EXPECT_TRUE(list.dragKey(SceneListComponent::keyCopy));
    ASSERT_TRUE(edit->project.getClipboardScene());
    EXPECT_FALSE(list.dragKey(SceneListComponent::keyCopy)) << "the press ended";
    EXPECT_FALSE(list.deleteCurrentScene()) << "the root scene is current";
    EXPECT_TRUE(edit->findScene(0));
}

TEST_F(SceneListComponentTest, DropsByKindAndTarget)
{
    SceneListComponent list(*edit, *events, 20);
    list.isObjectFile = [](const std::wstring& path) { return path.ends_with(L".png") || path.ends_with(L".txt"); };
    struct Row {
        const wchar_t* path;
        bool taken;
    };
    for (const Row row : { Row { L"/a/cut.scene", true }, Row { L"/a/OLD.LMO", true }, Row { L"/a/notes.txt", false },
             Row { L"/a/still.png", true }, Row { L"/a/data.bin", false } })
        EXPECT_EQ(list.dropOver({ row.path }), row.taken) << System::toNarrow(row.path);
    EXPECT_FALSE(list.dropOver({}));

    struct Target {
        int y;
        int scene;
    };
    for (const Target t :
        { Target { 0, 0 }, Target { 21, 0 }, Target { 22, 1 }, Target { 60, 2 }, Target { 87, 3 }, Target { 88, -1 } })
        EXPECT_EQ(list.dropTarget(t.y), t.scene) << t.y;
}

} // namespace
