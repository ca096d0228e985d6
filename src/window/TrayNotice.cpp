// One notice at a time; a new one replaces the one still showing.
#include "window/TrayNotice.h"

#include <cstdint>

#include "foundation/Log.h"
#include "foundation/TranslateService.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/TrayIcon.h"
#include "window/ToolTips.h"

namespace Window {
namespace {

constexpr unsigned noticeMilliseconds = 5000;

} // namespace

TrayNotice::State& TrayNotice::state()
{
    static State instance;
    return instance;
}

void TrayNotice::showFileOutputComplete()
{
    const std::wstring shown
        = Translate::TranslateService::shown(Translate::TranslateService::Message, L"ファイル出力が完了しました");
    const wchar_t* message = shown.c_str();
    remove();
    if (!Platform::Gui::TrayIcon::show(L"Vetrel Lumeda2", message)) {
        // Without a notification area the notice shows where the user looks, for as
        // long as the balloon would.
        System::Log::info("Window::TrayNotice::showFileOutputComplete", L"%ls", message);
        ToolTips::showAtCursor(message, noticeMilliseconds);
        return;
    }
    state().shown = true;
    state().timer
        = Platform::Gui::MainLoop::setThreadTimer(0, noticeMilliseconds, [](uintptr_t) { TrayNotice::remove(); });
}

void TrayNotice::remove()
{
    State& s = state();
    if (!s.shown)
        return;
    Platform::Gui::TrayIcon::remove();
    s.shown = false;
    if (s.timer)
        Platform::Gui::MainLoop::killThreadTimer(s.timer);
    s.timer = 0;
}

} // namespace Window
