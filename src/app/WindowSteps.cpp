// The event service, the shortcut table, mouse settings and the window service with its main
// window; the events go first because the window service hands them the error boxes.
#include "app/WindowSteps.h"

#include "app/LifeCycle.h"
#include "app/MessageDialogs.h"
#include "app/ProgramState.h"
#include "builtin/common/EffectNotice.h"
#include "edit/EditService.h"
#include "edit/UndoService.h"
#include "foundation/Clipboard.h"
#include "foundation/EventService.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Application.h"
#include "platform/gui/Surface.h"
#include "plugin/OutputService.h"
#include "window/PopupMenu.h"
#include "window/ShortcutTable.h"
#include "window/ToolTips.h"
#include "window/VirtualKeys.h"
#include "window/WindowFooter.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace App {
namespace {

// The filter of the export's input lock: Escape, a request to close a window and the one
// entry of a right click lead to the abort question. It takes nothing, so the gate then
// drops what it saw.
bool filterExportMessage(Platform::Gui::InputRecord& record)
{
    using Kind = Platform::Gui::InputRecord::Kind;
    auto* output = System::Singleton<Plugin::OutputService>::findInstance();
    if (!output)
        return false;
    if (record.kind == Kind::close || (record.kind == Kind::keyDown && record.key == Window::vkEscape)) {
        output->confirmAbort();
    } else if (record.kind == Kind::rightUp) {
        Window::PopupMenu menu;
        menu.insertItem(L"ファイル出力を中断", [output] { output->confirmAbort(); });
        menu.show();
    }
    return false;
}

} // namespace

void answerRequestsToEnd(ProgramState& s)
{
    s.application->onTerminateRequest([] {
        // A request to end from outside is nobody's input at the window: a running
        // export is aborted first, so that the export's lock lets the close through.
        auto* output = System::Singleton<Plugin::OutputService>::findInstance();
        if (output && output->isRunning())
            output->abortAndWait();
        if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
            windows->mainWindow().close();
    });
}

void addWindowSteps(LifeCycle& steps, ProgramState& s)
{
    steps.add(
        "event service", [&s] { s.events = std::make_unique<System::Singleton<Event::EventService>::Hold>(); },
        [&s] { s.events.reset(); });
    steps.add(
        "shortcut table",
        [&s] {
            Window::ShortcutTable::Hooks hooks;
            hooks.heldModifiers = &Platform::Gui::Surface::heldModifiers;
            // A key pressed in the middle of an edit (a drag of the preview or the
            // timeline) would run its command on a half-made undo step.
            hooks.isRecordingUndo = [] {
                auto* undo = System::Singleton<Undo::UndoService>::findInstance();
                return undo && undo->recording != 0;
            };
            hooks.runMenuCommand = [](int id) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->menus().runCommand(id);
            };
            // Each menu entry shows the key the table holds for it, in the shortcut column.
            hooks.setItemKeyText = [](int id, const std::wstring& keyText) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->menus().setItemKeyText(id, keyText);
            };
            s.shortcuts = std::make_unique<Window::ShortcutTable>(System::FileName::expanded(L"%AppData%/keyboard.ini"),
                settingsOf(s).system.systemConf.getSection("KeyCode"), hooks);
        },
        [&s] { s.shortcuts.reset(); });
    steps.add("mouse service", [&s] {
        Window::WindowMouseService::Settings input;
        input.dragWidth = settingsOf(s).system.dragWidth;
        input.dragHeight = settingsOf(s).system.dragHeight;
        input.doubleClickTime = static_cast<uint64_t>(settingsOf(s).system.doubleClickTime);
        // The general setting, read at each press: the edit service comes later and the
        // dialog may change it at any time.
        input.altLeftClickToRightClick = [] {
            const auto* edit = System::Singleton<Edit::EditService>::findInstance();
            return edit && edit->altLeftClickToRightClick.get() != 0;
        };
        Window::WindowMouseService::instance().setSettings(input);
    });
    steps.add(
        "window service",
        [&s] {
            Window::WindowService::Hooks hooks;
            Window::ShortcutTable* shortcuts = s.shortcuts.get();
            hooks.shortcutKey = [shortcuts](int key) { return shortcuts->runKey(key); };
            hooks.messageHook = &filterExportMessage;
            // A close during an export never gets here: the export's lock takes it to the
            // abort question and keeps the window.
            hooks.confirmClose = [] {
                auto* edit = System::Singleton<Edit::EditService>::findInstance();
                return !edit || edit->confirmSaveProject();
            };
            s.windows = std::make_unique<System::Singleton<Window::WindowService>::Hold>(
                Setting::SettingService::getMainStore(), settingsOf(s).styleConf, std::move(hooks));
            (*s.windows)->footer().setStatus(L"Initializing...");
            // No save question can be asked without a display: the run ends as an unfinished
            // one, its mark left, so the next start offers the recover copy brought up to date here.
            s.application->onDisplayLost([] {
                System::Log::error(
                    "main", "the display went away: the program ends, and its next start offers the unsaved work");
                if (auto* edit = System::Singleton<Edit::EditService>::findInstance())
                    edit->keepRecoverCopyCurrent();
            });
            // Errors handed over by other threads are shown by the main thread.
            (*s.events)->setCommandHandler(Event::EventCommandType::showError,
                [](Event::EventCommand& command) { Dialog::showError(command.text); });
            (*s.events)->setCommandHandler(Event::EventCommandType::showException, [](Event::EventCommand& command) {
                System::Log::error("Dialog::showException", L"show exception dialog.\n%ls", command.text.c_str());
                Dialog::showErrorMessage(command.text, Dialog::exceptionCaption());
            });
            // A clipboard that takes no text or picture is shown as the exception it is.
            System::Clipboard::setErrorDisplay([](const std::exception& failure) {
                const std::wstring text = System::toWide(std::string(failure.what()));
                System::Log::error("Dialog::showException", L"show exception dialog.\n%ls", text.c_str());
                Dialog::showErrorMessage(text, Dialog::exceptionCaption());
            });
            // Effects tell of a bad file from render threads, and show their information
            // tooltip from a button of their setting rows.
            Effect::EffectNotice::setErrorPoster([](const std::wstring& text) { Dialog::postError(text); });
            Effect::EffectNotice::setToolTipShower(
                [](const std::wstring& text) { Window::ToolTips::showAtCursor(text, -1); });
        },
        [&s] {
            System::Clipboard::setErrorDisplay({});
            Effect::EffectNotice::setToolTipShower({});
            Effect::EffectNotice::setErrorPoster({});
            (*s.events)->setCommandHandler(Event::EventCommandType::showError, nullptr);
            (*s.events)->setCommandHandler(Event::EventCommandType::showException, nullptr);
            s.windows.reset();
        });
}

} // namespace App
