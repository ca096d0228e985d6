// The popup list's state and choices; the list window itself belongs to the desktop layer.
#include "window/ListBox.h"

#include <algorithm>
#include <unordered_map>

#include "platform/gui/PopupList.h"
#include "platform/gui/Surface.h"
#include "window/WindowMouseService.h"

namespace Window {
namespace {

struct State {
    bool shown = false;
    WindowMouse* owner = nullptr;
    int current = -1;
    std::unordered_map<int, std::function<void()>> callbacks;
    bool handlersSet = false;
};

State& state()
{
    static State instance;
    return instance;
}

void ensureHandlers()
{
    State& s = state();
    if (s.handlersSet)
        return;
    s.handlersSet = true;
    Platform::Gui::PopupList::Handlers handlers;
    handlers.pressed = [](int, bool ctrl) {
        ListBox::select();
        // With Ctrl the list stays open for another choice.
        if (!ctrl)
            ListBox::hide();
    };
    handlers.closed = [] {
        if (state().shown)
            ListBox::hide();
    };
    Platform::Gui::PopupList::setHandlers(handlers);
}

} // namespace

void ListBox::initialize()
{
    ensureHandlers();
    hide();
    Platform::Gui::PopupList::clear();
    state().callbacks.clear();
    state().current = -1;
}

int ListBox::addItem(const std::wstring& text, std::function<void()> callback, bool current)
{
    int row = Platform::Gui::PopupList::addRow(text);
    state().callbacks[row] = std::move(callback);
    if (current)
        state().current = row;
    return row;
}

void ListBox::placement(int screenY, int controlHeight, int rows, int rowHeight, int mainWindowHeight, int screenBottom,
    int& top, int& height)
{
    int limit = std::max(mainWindowHeight / 4, 256);
    height = std::min(rows * rowHeight, limit) + 4;
    top = screenY + controlHeight + height > screenBottom ? screenY - height : screenY + controlHeight;
}

void ListBox::show(Platform::Gui::Surface& window, int x, int y, int w, int h, WindowMouse* owner_,
    int mainWindowHeight, int screenBottom)
{
    State& s = state();
    if (s.shown)
        return;
    s.shown = true;
    s.owner = owner_;
    // The list takes the input: the release of the press that opened it goes there, so the
    // press ends now. Else the router would still take the next moves for a drag of the
    // list's button, and the next press elsewhere would find no hover under it.
    WindowMouseService::instance().endCapture();
    window.clientToScreen(x, y);
    int top = 0;
    int height = 0;
    placement(y, h, Platform::Gui::PopupList::rowCount(), Platform::Gui::PopupList::rowHeight(), mainWindowHeight,
        screenBottom, top, height);
    Platform::Gui::PopupList::open(x, top, w, height, s.current);
}

void ListBox::hide()
{
    State& s = state();
    if (!s.shown)
        return;
    s.shown = false;
    Platform::Gui::PopupList::close();
    Platform::Gui::PopupList::clear();
    s.callbacks.clear();
    s.current = 0;
}

void ListBox::select()
{
    State& s = state();
    int row = Platform::Gui::PopupList::currentRow();
    if (!s.shown || row < 0)
        return;
    auto found = s.callbacks.find(row);
    if (found != s.callbacks.end() && found->second) {
        auto callback = found->second; // the callback may refill the list
        callback();
    }
}

void ListBox::moveSelection(int delta)
{
    int count = Platform::Gui::PopupList::rowCount();
    if (count == 0)
        return;
    int row = Platform::Gui::PopupList::currentRow();
    row = row < 0 ? 0 : row + delta;
    Platform::Gui::PopupList::setCurrentRow(std::clamp(row, 0, count - 1));
    select();
}

bool ListBox::isShown() { return state().shown; }
WindowMouse* ListBox::owner() { return state().owner; }

} // namespace Window
