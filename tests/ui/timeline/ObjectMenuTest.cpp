// The object area's context menus (which menu, which items are grayed, commands as one
// undo step) and the dropping of files onto layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TimelineFixture.h"
#include "builtin/EditCommandSupport.h"
#include "foundation/StringHelper.h"
#include "platform/gui/MenuNode.h"
#include "ui/timeline/ObjectMenu.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"

namespace {

using Component::ObjectMenu;

// Runs ObjectMenu against the fixture's scene, by way of plain item lists from open, a real popup
// from build, and file drops. The pointer position, the Ctrl flag and the current selection
// together decide which menu comes back, so the tests set the selection first and then open the
// menu. Commands that change the scene are compared through its serialised text before and after,
// including undo and redo. Error messages go to a recorder instead of a dialog.
class Menus : public TimelineTest::Fixture {
public:
    void SetUp() override
    {
        // The base set-up comes first because the menu is built on the service, view and area it
        // creates.
        Fixture::SetUp();
        menu = std::make_unique<ObjectMenu>(*service, *view, *area);
        service->setUi(&ui);
        // Makes png the one extension with an input effect; the drop test depends on other files
        // getting no effect name.
        service->commandHooks.inputEffectNameForFile = [](const std::wstring& file) -> std::wstring {
            return System::FileName::getExtension(file) == L"png" ? L"画像ファイル" : L"";
        };
    }
    void TearDown() override
    {
        // The menu goes before the service, view and area it was built on, which the base
        // tear-down destroys.
        menu.reset();
        Fixture::TearDown();
    }

    // Returns the first item with the label, or null. The pointer leads into the given vector, so
    // that must outlive its use.
    static const ObjectMenu::Item* find(const std::vector<ObjectMenu::Item>& items, const wchar_t* label)
    {
        for (const auto& item : items)
            if (item.label == label)
                return &item;
        return nullptr;
    }
    static bool grayed(const std::vector<ObjectMenu::Item>& items, const wchar_t* label)
    {
        const auto* item = find(items, label);
        // A missing label would return false and look like an enabled item; this check makes the
        // test fail instead.
        EXPECT_NE(item, nullptr) << System::toNarrow(label);
        return item && item->grayed;
    }

    // The service holds this address through setUi. Members of this class are destroyed before
    // those of the base, but the service is already gone by then, since TearDown resets it.
    EditCommandTest::RecordingErrors ui;
    std::unique_ptr<ObjectMenu> menu;
};

constexpr int ctrl = Component::TimelineView::ctrlKey;

TEST_F(Menus, CtrlOnAnObjectWithNothingSelectedGivesTheEmptyAreaMenu)
{
    add(0, 100, 199);
    auto items = menu->open(x(150), y(0), ctrl);
    ASSERT_NE(find(items, L"メディアオブジェクトを追加"), nullptr);
    EXPECT_FALSE(grayed(items, L"オブジェクト選択"));
    EXPECT_TRUE(grayed(items, L"貼り付け")) << "the clipboard is empty";
    EXPECT_TRUE(grayed(items, L"選択範囲を切り取り"));
    items = menu->open(x(400), y(3), 0);
    EXPECT_TRUE(grayed(items, L"オブジェクト選択")) << "without Ctrl";
    EXPECT_EQ(scene().cursorLayer, 3) << "the row becomes the cursor layer";
}

TEST_F(Menus, EmptySpaceWithASelectionGivesTheObjectMenu)
{
    auto object = add(0, 100, 199, { 50 });
    service->selectObject(object, false);
    const auto items = menu->open(x(500), y(2), 0);
    ASSERT_NE(find(items, L"切り取り"), nullptr);
    EXPECT_FALSE(grayed(items, L"削除"));
    // The pointer is on no object here, so the items that need one under it are grayed although a
    // selection exists.
    EXPECT_TRUE(grayed(items, L"オブジェクト名を変更"));
    EXPECT_TRUE(grayed(items, L"中間点を追加"));
    EXPECT_TRUE(grayed(items, L"中間点を削除"));
    EXPECT_TRUE(grayed(items, L"切り出し")) << "no frame-range selection";
}

TEST_F(Menus, RightClickOnAnObjectSelectsItAndOffersItsPoints)
{
    // The point is at frame 100 + 100 = 200, exactly where the first menu opens; the second opens
    // 50 frames away from it.
    auto object = add(0, 100, 299, { 100 });
    auto items = menu->open(x(200), y(0), 0);
    EXPECT_TRUE(object->selected);
    EXPECT_FALSE(grayed(items, L"オブジェクト名を変更"));
    EXPECT_FALSE(grayed(items, L"中間点を削除")) << "the pointer is on point 1";
    EXPECT_FALSE(grayed(items, L"中間点を追加"));
    items = menu->open(x(150), y(0), 0);
    EXPECT_TRUE(grayed(items, L"中間点を削除")) << "no point near";
}

TEST_F(Menus, SplitIsGrayedAtTheStartAndOfferedAtTheEnd)
{
    service->layerObjectMoveSnap = 0;
    auto object = add(0, 100, 199);
    service->selectObject(object, false);
    // Splitting at frame 100 would leave nothing on the left, whereas at 199 the right piece still
    // has one frame, 199-199.
    EXPECT_TRUE(grayed(menu->open(x(100), y(0), ctrl), L"分割"));
    auto items = menu->open(x(199), y(0), ctrl);
    ASSERT_FALSE(grayed(items, L"分割"));
    const std::string before = serialise();
    find(items, L"分割")->action();
    EXPECT_EQ(layout(), "0:100-198 0:199-199");
    expectOneUndoStep(before, serialise());
}

TEST_F(Menus, ThePopupMenuCarriesTheGreyingAndRunsTheCommand)
{
    service->layerObjectMoveSnap = 0;
    auto object = add(0, 100, 199);
    service->selectObject(object, false);
    auto popup = menu->build(x(150), y(0), 0);
    // This refers to the popup's own items, so the popup has to stay alive as long as the item
    // lambda is used.
    auto& items = Window::PopupMenuProbe::node(*popup).items;
    auto item = [&items](const wchar_t* label) -> Platform::Gui::MenuItem* {
        for (auto& entry : items)
            if (entry.label == label)
                return &entry;
        return nullptr;
    };
    ASSERT_NE(item(L"貼り付け"), nullptr);
    EXPECT_FALSE(item(L"貼り付け")->enabled);
    ASSERT_NE(item(L"削除"), nullptr);
    EXPECT_TRUE(item(L"削除")->enabled);
    EXPECT_GE(item(L"削除")->id, Window::PopupMenu::firstCommandId);
    const std::string before = serialise();
    ASSERT_TRUE(popup->runCommand(item(L"削除")->id));
    EXPECT_EQ(layout(), "");
    expectOneUndoStep(before, serialise());

    // expectOneUndoStep ends with a redo, so the object is deleted again; clearing the selection
    // as well brings up the empty-area menu.
    service->clearSelection(false);
    auto empty = menu->build(x(500), y(3), 0);
    // Starting from false makes the test fail too when the sub-menu is not there at all.
    bool greyedSub = false;
    for (auto& entry : Window::PopupMenuProbe::node(*empty).items)
        if (entry.subMenu && entry.label == L"オブジェクト選択")
            greyedSub = !entry.enabled;
    EXPECT_TRUE(greyedSub) << "the selection sub-menu is grayed without Ctrl";
}

TEST_F(Menus, DroppedFilesGoOnConsecutiveLayers)
{
    const std::wstring png = System::toWide(std::string(VETREL2_FIXTURES) + "/image/two-pixels.png");
    EXPECT_TRUE(menu->canDrop(x(100), { png }));
    EXPECT_FALSE(menu->canDrop(x(100), { L"/tmp/sound.xyz" }));
    ASSERT_TRUE(menu->drop(x(100), y(5), { png, png, png }));
    // The test fixes the layers and the start frame; the ends are read back from the scene because
    // the length is not its concern.
    EXPECT_EQ(layout(),
        "5:100-" + std::to_string(scene().getLayerSlot(5).objects.at(0)->end) + " 6:100-"
            + std::to_string(scene().getLayerSlot(6).objects.at(0)->end) + " 7:100-"
            + std::to_string(scene().getLayerSlot(7).objects.at(0)->end));
    EXPECT_TRUE(ui.errors.empty());
    // The result is false although the first file was added: handling stops at the second, so
    // layer 2 is never reached.
    EXPECT_FALSE(menu->drop(x(100), y(0), { png, L"/tmp/sound.xyz", png }));
    ASSERT_EQ(ui.errors.size(), 1u);
    // rfind with position 0 is a starts-with test, so text after the file name does not matter.
    EXPECT_EQ(ui.errors.front().rfind(L"このファイルには対応していません\n\n[Note]\n/tmp/sound.xyz\n", 0), 0u)
        << System::toNarrow(ui.errors.front());
    EXPECT_EQ(scene().getLayerSlot(0).objects.size(), 1u) << "the file before the bad one stays";
    EXPECT_TRUE(scene().getLayerSlot(2).objects.empty()) << "files after it are not handled";
}

} // namespace
