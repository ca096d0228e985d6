// Adding objects from the timeline's menu and filters from the setting pane's menu, on
// the real registry, edit service, commands and undo: each choice is one undo step that
// undoes exactly, and each menu offers what its list kind admits.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../ui/timeline/TimelineFixture.h"
#include "app/MenuBuilder.h"
#include "edit/EffectManager.h"
#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefine.h"
#include "effect/item/EffectItemNumber.h"
#include "platform/gui/MenuNode.h"
#include "ui/timeline/ObjectMenu.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"

namespace {

using Platform::Gui::MenuItem;
using Platform::Gui::MenuNode;

// The item of that label anywhere below node (folders included); null when none.
const MenuItem* findLabel(const MenuNode& node, const std::wstring& label)
{
    // Searches depth first. A folder's own label is not compared, only the entries in it; when a
    // folder holds no match, the search goes on with the entries after it.
    for (const MenuItem& item : node.items) {
        if (item.subMenu) {
            if (const MenuItem* found = findLabel(*item.subMenu, label))
                return found;
        } else if (item.label == label) {
            return &item;
        }
    }
    return nullptr;
}

// The counterpart of findLabel: looks only at direct entries, and only at those that open a
// folder. The pointer belongs to the menu node and is valid only as long as that is.
const MenuNode* subMenu(const MenuNode& node, const std::wstring& label)
{
    for (const MenuItem& item : node.items)
        if (item.subMenu && item.label == label)
            return item.subMenu.get();
    return nullptr;
}

std::vector<std::wstring> effectNames(const Edit::Object& object)
{
    std::vector<std::wstring> names;
    for (const auto& effect : object.effects)
        names.push_back(effect->name);
    return names;
}

// The effect that holds the filters of a filter object, standing in until it is built:
// an input of its name, kept out of the menus.
class FilterObjectStandIn : public Effect::EffectBase {
public:
    FilterObjectStandIn()
        : EffectBase(L"フィルタオブジェクト", typeInput, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<FilterObjectStandIn>(); }
};

class AddMenus : public TimelineTest::Fixture {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        // Registers the effect only when the registry cannot create one of that name, so a
        // registered definition is used as it is.
        if (!effects->registry->createEffect(L"フィルタオブジェクト")) {
            ASSERT_TRUE(effects->registry->registerEffect<FilterObjectStandIn>());
            effects->registry->findEffect(L"フィルタオブジェクト")->listExcluded = 1;
        }
        menu = std::make_unique<Component::ObjectMenu>(*service, *view, *area);
        // Set before any test calls build(), so the menus under test include the entries this hook
        // adds.
        menu->addEffectMenuItems = Menu::MenuBuilder::addObjectMenuHook({ *effects->registry, *service, nullptr });
        // As the program entry does: the definitions create their objects in this model.
        Effect::EffectMenuDefine::setEditRequests(
            Menu::MenuBuilder::editRequests({ *effects->registry, *service, nullptr }));
    }
    void TearDown() override
    {
        // The requests are static and were made from this fixture's registry and service, so they
        // are cleared before the base fixture ends and the next test begins.
        Effect::EffectMenuDefine::setEditRequests({});
        // The menu was built on the service, view and area, so it goes before the base fixture is
        // torn down.
        menu.reset();
        Fixture::TearDown();
    }

    // Opens the timeline's menu at the frame and layer and chooses submenu → label.
    void chooseFromTimeline(int frame, int layer, const wchar_t* submenu, const wchar_t* label)
    {
        // sub and item below point into this popup's nodes, so it has to live until the command
        // has run.
        auto popup = menu->build(x(frame), y(layer), 0);
        const MenuNode* sub = subMenu(Window::PopupMenuProbe::node(*popup), submenu);
        // A failed ASSERT leaves only this helper, not the test that called it; callers therefore
        // check the outcome themselves.
        ASSERT_NE(sub, nullptr) << System::toNarrow(submenu);
        const MenuItem* item = findLabel(*sub, label);
        ASSERT_NE(item, nullptr) << System::toNarrow(label);
        ASSERT_TRUE(popup->runCommand(item->id));
    }
    // before must be serialised just ahead of the action. Had the action made two undo steps, a
    // single undo would not lead back to it. The redo at the end leaves the change in place.
    void expectOneUndoStep(const std::string& before)
    {
        const std::string after = serialise();
        // An action that changed nothing would make the undo comparison meaningless, so a
        // difference is required first.
        ASSERT_NE(after, before);
        undo->undo(*service);
        EXPECT_EQ(serialise(), before) << "undo";
        undo->redo(*service);
        EXPECT_EQ(serialise(), after) << "redo";
    }

    std::unique_ptr<Component::ObjectMenu> menu;
};

TEST_F(AddMenus, ChoosingFromTheTimelineCreatesTheObjectAsOneUndoStep)
{
    struct Case {
        const wchar_t* submenu;
        const wchar_t* label;
        std::vector<std::wstring> firstEffects; // the first, then others it holds
    };
    // The same blur is chosen from two menus: as a filter object it sits behind the effect that
    // holds it, as a filter effect it is the object's own first effect.
    const Case cases[] = {
        { L"メディアオブジェクトを追加", L"図形", { L"図形", L"標準描画" } },
        { L"フィルタオブジェクトを追加", L"ぼかし", { L"フィルタオブジェクト", L"ぼかし" } },
        { L"フィルタ効果を追加", L"ぼかし", { L"ぼかし" } },
    };
    // Each case takes the next layer, 2, 3 and 4, since expectOneUndoStep leaves the created
    // object in the scene.
    int layer = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.submenu));
        const std::string before = serialise();
        chooseFromTimeline(30, layer, c.submenu, c.label);
        // Looks on the clicked layer at the clicked frame; the increment then moves on to the next
        // case's layer.
        const auto object = scene().getLayerSlot(layer++).findObjectAtFrame(30);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(30, object->start);
        const auto names = effectNames(*object);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(c.firstEffects.front(), names.front());
        // Only the first name has a fixed place; the others may stand anywhere in the object.
        for (const std::wstring& name : c.firstEffects)
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << System::toNarrow(name);
        expectOneUndoStep(before);
        EXPECT_TRUE(effects->errors.empty());
    }
}

TEST_F(AddMenus, TheTimelineMenusOfferTheirListKinds)
{
    auto popup = menu->build(x(10), y(0), 0);
    struct Case {
        const wchar_t* submenu;
        const wchar_t* listed;
        const wchar_t* absent;
    };
    // Each row pairs a label the menu must list with one it must not. 境界ぼかし is the telling one:
    // offered as a filter effect but not as a filter object.
    const Case cases[] = {
        { L"メディアオブジェクトを追加", L"図形", L"標準描画" },
        { L"メディアオブジェクトを追加", L"動画ファイル", L"フィルタオブジェクト" },
        { L"フィルタオブジェクトを追加", L"ぼかし", L"境界ぼかし" },
        { L"フィルタ効果を追加", L"境界ぼかし", L"図形" },
    };
    for (const Case& c : cases) {
        const MenuNode* sub = subMenu(Window::PopupMenuProbe::node(*popup), c.submenu);
        ASSERT_NE(sub, nullptr);
        EXPECT_NE(findLabel(*sub, c.listed), nullptr) << System::toNarrow(c.listed);
        EXPECT_EQ(findLabel(*sub, c.absent), nullptr) << System::toNarrow(c.absent);
    }
}

TEST_F(AddMenus, TheSettingPaneFilterMenuAddsAFilterAsOneUndoStep)
{
    const auto figure = add(0, 0, 59);
    const auto filter = effects->registry->findEffect(L"ぼかし");
    // A hidden effect is left out of the menus, so the filter is made visible whatever its
    // definition says.
    filter->hide = 0;
    const auto hook = Menu::MenuBuilder::filterMenuHook({ *effects->registry, *service, nullptr });
    Window::PopupMenu popup;
    hook(popup, figure, nullptr);
    // The menu is searched by display name, while the effect on the object is checked below by its
    // registered name.
    const MenuItem* item = findLabel(Window::PopupMenuProbe::node(popup), filter->getDisplayName());
    ASSERT_NE(item, nullptr);
    EXPECT_NE(findLabel(Window::PopupMenuProbe::node(popup), L"境界ぼかし"), nullptr)
        << "an ordinary object takes every filter";
    // Taken after the figure was added, so the undo must remove the filter and leave the figure.
    const std::string before = serialise();
    ASSERT_TRUE(popup.runCommand(item->id));
    const auto names = effectNames(*figure);
    EXPECT_NE(std::find(names.begin(), names.end(), L"ぼかし"), names.end());
    expectOneUndoStep(before);

    // A filter object takes only the filters that work on the whole frame.
    std::shared_ptr<Edit::Object> holder;
    {
        // The section ends with this block, before the menu is made for the new object.
        Edit::UpdateSection section(*service);
        section.updateLayer = true;
        holder = scene().createObject(L"フィルタオブジェクト", 1, 0, 59);
    }
    // A new popup is needed: the first one still holds 境界ぼかし from the ordinary object, and the
    // check for its absence would fail.
    Window::PopupMenu filterObjectPopup;
    hook(filterObjectPopup, holder, nullptr);
    EXPECT_NE(findLabel(Window::PopupMenuProbe::node(filterObjectPopup), L"ぼかし"), nullptr);
    EXPECT_EQ(findLabel(Window::PopupMenuProbe::node(filterObjectPopup), L"境界ぼかし"), nullptr);
}

// The header's switch button: the effects that share the block's label, flat, the
// block's own ticked; choosing one is one undo step.
TEST_F(AddMenus, TheSwitchMenusOfferTheEffectsOfTheSameLabel)
{
    auto& registry = *effects->registry;
    // The test sets the labels itself, so the expected lists do not depend on the definitions.
    // 境界ぼかし and 画像ファイル get labels of their own and must stay out of both lists.
    for (const wchar_t* name : { L"ぼかし", L"方向ブラー" })
        registry.findEffect(name)->label = std::wstring(L"family");
    registry.findEffect(L"境界ぼかし")->label = std::wstring(L"other");
    for (const wchar_t* name : { L"図形", L"テキスト" })
        registry.findEffect(name)->label = std::wstring(L"shapes");
    registry.findEffect(L"画像ファイル")->label = std::wstring(L"pictures");
    // All four effects the cases expect are made visible, since a hidden one would be missing from
    // the list.
    for (const wchar_t* name : { L"ぼかし", L"方向ブラー", L"図形", L"テキスト" })
        registry.findEffect(name)->hide = 0;
    const auto hook = Menu::MenuBuilder::switchMenuHook({ registry, *service, nullptr });

    struct Case {
        const char* name;
        size_t block; // the effect whose switch button is pressed
        std::vector<std::wstring> listed;
        const wchar_t* ticked;
        const wchar_t* chosen;
        std::vector<std::wstring> after;
    };
    // block counts in the object's effects: 図形 0, 標準描画 1, ぼかし 2, 境界ぼかし 3. The first case therefore
    // replaces only entry 2 and the second only entry 0; the others keep their places.
    const Case cases[] = {
        { "a filter switches to another filter in its place", 2, { L"ぼかし", L"方向ブラー" }, L"ぼかし", L"方向ブラー",
            { L"図形", L"標準描画", L"方向ブラー", L"境界ぼかし" } },
        { "an input switches the object's input", 0, { L"テキスト", L"図形" }, L"図形", L"テキスト",
            { L"テキスト", L"標準描画", L"ぼかし", L"境界ぼかし" } },
    };
    int layer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto figure = add(layer, 0, 59);
        {
            Edit::UpdateSection section(*service);
            // The filters go in behind the figure's two effects in this order, which gives them
            // the indexes 2 and 3 the cases rely on.
            for (const wchar_t* filter : { L"ぼかし", L"境界ぼかし" })
                Edit::EffectManager(*figure).setEffectByName(filter, nullptr);
        }
        Window::PopupMenu popup;
        hook(popup, figure, figure->effects.at(c.block));
        std::vector<std::wstring> listed;
        const MenuItem* chosen = nullptr;
        for (const MenuItem& item : Window::PopupMenuProbe::node(popup).items) {
            ASSERT_FALSE(item.subMenu) << "the switch menus have no folders";
            listed.push_back(item.label);
            // Compared for every entry, so a missing tick fails as well as an extra one.
            EXPECT_EQ(item.checked, item.label == c.ticked) << System::toNarrow(item.label);
            if (item.label == c.chosen)
                chosen = &item;
        }
        // Compares the order too: テキスト is expected ahead of 図形 although 図形 is the current input.
        EXPECT_EQ(listed, c.listed);
        ASSERT_NE(chosen, nullptr);
        const std::string before = serialise();
        ASSERT_TRUE(popup.runCommand(chosen->id));
        // The whole list is compared, so a replacement put at the end instead of in the old place
        // would fail.
        EXPECT_EQ(effectNames(*figure), c.after);
        expectOneUndoStep(before);
        ++layer;
    }
}

TEST_F(AddMenus, HiddenDefinesLeaveEveryMenu)
{
    // Hidden before build(), so that the menu is made with the flag already set.
    effects->registry->findEffect(L"図形")->hide = 1;
    auto popup = menu->build(x(10), y(0), 0);
    EXPECT_EQ(
        findLabel(*subMenu(Window::PopupMenuProbe::node(*popup), L"メディアオブジェクトを追加"), L"図形"), nullptr);

    const auto listed = effects->registry->getMovementList();
    // Two are needed: one to hide and one that must remain.
    ASSERT_GE(listed.size(), 2u);
    // listed was fetched before this and still holds the hidden entry, so it serves as the
    // reference for the shorter list below.
    listed[1]->hide = 1;
    const auto figure = add(0, 0, 59);
    const auto movements = Menu::MenuBuilder::movementListHook(*effects->registry)(*figure->numberItems().front());
    // Exactly one entry fewer, the hidden one missing and the first still in front: hiding removes
    // that movement and nothing else.
    EXPECT_EQ(listed.size() - 1, movements.size());
    EXPECT_EQ(movements.end(), std::find(movements.begin(), movements.end(), listed[1]->movement.get()));
    EXPECT_EQ(listed[0]->movement.get(), movements.front());
}

} // namespace
