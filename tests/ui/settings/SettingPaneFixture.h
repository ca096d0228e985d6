// The object setting pane on the offscreen platform, docked in a real main window, on
// the real edit service with the registry, effect manager and built-in effects; input
// goes in as the toolkit's input records through the mouse service, and typed
// expressions go to the script host's calculator.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "builtin/EditCommandSupport.h"
#include "effect/item/EffectItemSelect.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/InputRecord.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/MenuNode.h"
#include "script/ScriptService.h"
#include "support/GuiApplication.h"
#include "support/SurfaceInput.h"
#include "ui/settings/EffectItemBaseControl.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/EffectSettingHeader.h"
#include "ui/settings/SettingComponent.h"
#include "ui/settings/SettingComponentProbe.h"
#include "ui/settings/SettingPane.h"
#include "window/ListBox.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace SettingPaneTest {

// The buttons a press finds along a block's header, rightmost first: one button column
// after another from the right edge, until a press there finds none.
inline std::vector<Component::EffectSettingHeader::Button> headerButtons(const Component::EffectSettingHeader& header)
{
    std::vector<Component::EffectSettingHeader::Button> found;
    for (size_t column = 0;; ++column) {
        const Window::MouseRect r = header.buttonRect(column);
        const auto* button = header.buttonAt(r.x + r.w / 2 - header.rect->x, r.y + r.h / 2 - header.rect->y);
        if (!button)
            return found;
        found.push_back(*button);
    }
}

// A choice list of three shapes for the test effects' choice rows.
inline std::shared_ptr<Effect::EffectItemSelect::SharedList> shapes()
{
    static auto list = [] {
        auto made = std::make_shared<Effect::EffectItemSelect::SharedList>();
        made->insert(1, L"円");
        made->insert(2, L"四角形");
        made->insert(3, L"三角形");
        return made;
    }();
    return list;
}

// A main window docked on the real edit service, for a pane to be put into; input goes
// to the main window's surface.
class MainWindowFixture : public EditCommandTest::Fixture, public TestSupport::SurfaceInput {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        events.emplace();
        service = std::make_unique<Edit::EditService>(System::Singleton<Event::EventService>::findInstance(),
            undo.get(), nullptr,
            Edit::EditService::Folders {
                System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) });
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        Window::WindowMouseService::instance().reset();
        store.getValue("Window", "w").text = "1600";
        store.getValue("Window", "h").text = "900";
        window = std::make_unique<Window::WindowService>(store, style);
    }
    void TearDown() override
    {
        window.reset();
        Fixture::TearDown();
        events.reset();
    }
    Platform::Gui::Surface* inputSurface() override { return &window->mainWindow(); }

    std::optional<System::Singleton<Event::EventService>::Hold> events;
    System::IniFile style;
    System::IniFile store;
    std::unique_ptr<Window::WindowService> window;
    int modifiers = 0;
};

class PaneFixture : public MainWindowFixture {
public:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Component::SettingPane::Services services { *window, *service,
            System::Singleton<Event::EventService>::findInstance(), style };
        scripts.registerEngines();
        services.calculator = Component::SettingPane::scriptCalculator(scripts);
        services.heldModifiers = [this] { return modifiers; };
        paneHolder.emplace(services);
        window->updateLayout();
    }
    void TearDown() override
    {
        Window::ListBox::hide();
        paneHolder.reset();
        MainWindowFixture::TearDown();
    }

    Component::SettingComponent& pane() { return paneHolder->pane(); }

    // Runs what the handlers left to the loop (the rebuild of the blocks after an edit).
    void runPosted()
    {
        Platform::Gui::MainLoop::post([] { Platform::Gui::MainLoop::quit(); });
        TestSupport::runMainLoop();
    }

    // Focuses a figure object with the given filters (made outside any undo step).
    std::shared_ptr<Edit::Object> focusFigure(std::initializer_list<const wchar_t*> filters)
    {
        auto object = add(0, 0, 99);
        addFilters(*object, filters);
        service->setFocusObject(object);
        return object;
    }
    Component::EffectSetting& block(size_t index) { return *pane().blocks.at(index); }
    static std::vector<std::wstring> names(const Edit::Object& object)
    {
        std::vector<std::wstring> list;
        for (const auto& effect : object.effects)
            list.emplace_back(effect->name);
        return list;
    }
    template <class Row> Row& row(size_t blockIndex, const wchar_t* itemName)
    {
        for (const auto& each : block(blockIndex).rows)
            if (auto* item = each->getEffectItem(); item && item->name == itemName)
                if (auto* typed = dynamic_cast<Row*>(each.get()))
                    return *typed;
        throw std::runtime_error("no such row");
    }
    // The row of the item, in whichever block holds it.
    template <class Row> Row& find(const wchar_t* itemName)
    {
        for (size_t b = 0; b < pane().blocks.size(); ++b)
            for (const auto& each : block(b).rows)
                if (auto* item = each->getEffectItem(); item && item->name == itemName)
                    if (auto* typed = dynamic_cast<Row*>(each.get()))
                        return *typed;
        throw std::runtime_error("no such row");
    }
    // Scrolls the pane so that a row stands at the top of the blocks' area.
    void reveal(const Component::EffectItemBaseControl& row)
    {
        pane().scrollTo(pane().scrollPosition + row.fullRect.y - pane().viewport.y);
    }
    size_t steps() { return undo->history() ? undo->history()->steps.size() : 0; }
    // Undo brings the project back to before and redo to after, byte for byte.
    void expectUndoRedo(const std::string& before, const std::string& after)
    {
        undo->undo(*service);
        runPosted();
        expectSame(serialise(true), before, "after undo");
        undo->redo(*service);
        runPosted();
        expectSame(serialise(true), after, "after redo");
    }
    // Runs an edit (a gesture or a call), checks it made exactly one new undo step, then
    // that undo and redo take it back and give it again.
    void oneStep(const std::function<void()>& edit)
    {
        const std::string before = serialise(true);
        const size_t stepsBefore = steps();
        edit();
        runPosted();
        const std::string after = serialise(true);
        ASSERT_NE(after, before);
        EXPECT_EQ(steps(), stepsBefore + 1);
        expectUndoRedo(before, after);
    }
    // The entry of a menu or of one of its sub-menus with the label; nullptr where none.
    static Platform::Gui::MenuItem* findEntry(Platform::Gui::MenuNode& node, const std::wstring& label)
    {
        for (auto& item : node.items) {
            if (item.label == label)
                return &item;
            if (item.subMenu)
                if (auto* found = findEntry(*item.subMenu, label))
                    return found;
        }
        return nullptr;
    }
    // Runs an entry as choosing it does; what it leaves to the loop waits for runPosted.
    static void choose(Window::PopupMenu& menu, const std::wstring& label)
    {
        auto* item = findEntry(Window::PopupMenuProbe::node(menu), label);
        ASSERT_TRUE(item) << "no menu entry " << System::toNarrow(label);
        ASSERT_TRUE(menu.runCommand(item->id));
    }

    Plugin::ScriptService scripts;
    std::optional<Component::SettingPane> paneHolder;
};

} // namespace SettingPaneTest
