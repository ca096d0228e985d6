// The object setting pane on the offscreen platform, docked in a real main window, on
// the real edit service with the registry, effect manager and built-in effects; input
// goes in as the toolkit's input records through the mouse service, and typed
// expressions go to the script host's calculator.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "builtin/EditCommandSupport.h"
#include "effect/item/EffectItemSelect.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "platform/gui/InputRecord.h"
#include "platform/gui/MainLoop.h"
#include "script/ScriptService.h"
#include "support/GuiApplication.h"
#include "ui/settings/EffectItemBaseControl.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/EffectSettingHeader.h"
#include "ui/settings/SettingComponent.h"
#include "ui/settings/SettingPane.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace SettingPaneTest {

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

class PaneFixture : public EditCommandTest::Fixture {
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
        paneHolder.reset();
        window.reset();
        Fixture::TearDown();
        events.reset();
    }

    Component::SettingComponent& pane() { return paneHolder->pane(); }
    Platform::Gui::Surface* surface() { return &window->mainWindow(); }

    void send(Platform::Gui::InputRecord record)
    {
        record.tick = tick += 1000;
        Window::WindowMouseService::instance().dispatchMessage(surface(), record);
    }
    void mouse(Platform::Gui::InputRecord::Kind kind, int x, int y)
    {
        Platform::Gui::InputRecord record;
        record.kind = kind;
        record.x = x;
        record.y = y;
        send(record);
    }
    void press(int x, int y) { mouse(Platform::Gui::InputRecord::Kind::leftDown, x, y); }
    void move(int x, int y) { mouse(Platform::Gui::InputRecord::Kind::mouseMove, x, y); }
    void release(int x, int y) { mouse(Platform::Gui::InputRecord::Kind::leftUp, x, y); }
    void click(int x, int y)
    {
        move(x, y);
        press(x, y);
        release(x, y);
    }
    void key(int code)
    {
        Platform::Gui::InputRecord record;
        record.kind = Platform::Gui::InputRecord::Kind::keyDown;
        record.key = code;
        send(record);
    }
    void type(const std::wstring& text)
    {
        for (wchar_t c : text) {
            Platform::Gui::InputRecord record;
            record.kind = Platform::Gui::InputRecord::Kind::character;
            record.character = static_cast<char16_t>(c);
            send(record);
        }
    }
    // Runs what the handlers left to the loop (the rebuild of the blocks after an edit).
    void runPosted()
    {
        Platform::Gui::MainLoop::post([] { Platform::Gui::MainLoop::quit(); });
        TestSupport::runMainLoop();
    }
    static std::pair<int, int> centre(const Window::MouseRect& r) { return { r.x + r.w / 2, r.y + r.h / 2 }; }

    // Focuses a figure object with the given filters (made outside any undo step).
    std::shared_ptr<Edit::Object> focusFigure(std::initializer_list<const wchar_t*> filters)
    {
        auto object = add(0, 0, 99);
        for (const wchar_t* name : filters) {
            Edit::UpdateSection section(*service);
            Edit::EffectManager(*object).setEffectByName(name);
        }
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
    void clickOn(const Window::MouseRect& r)
    {
        const auto [x, y] = centre(r);
        click(x, y);
    }
    size_t steps() { return undo->history() ? undo->history()->steps.size() : 0; }

    std::optional<System::Singleton<Event::EventService>::Hold> events;
    Plugin::ScriptService scripts;
    System::IniFile style;
    System::IniFile store;
    std::unique_ptr<Window::WindowService> window;
    std::optional<Component::SettingPane> paneHolder;
    int modifiers = 0;
    uint64_t tick = 100000;
};

} // namespace SettingPaneTest
