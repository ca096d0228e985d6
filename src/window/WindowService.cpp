// The main window, its loop and its input gate. Qt delivers the window's events to the
// handlers set here through the layer, which keeps exceptions out of Qt's delivery.
#include "window/WindowService.h"

#include <algorithm>

#include "foundation/EventService.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "window/ListBox.h"
#include "window/StyleBrushList.h"
#include "window/StyleFont.h"
#include "window/SurfacePainter.h"
#include "window/SurfaceRenderTarget.h"
#include "window/ToolTips.h"
#include "window/WindowClient.h"
#include "window/WindowFloating.h"
#include "window/WindowFooter.h"
#include "window/WindowGroupTab.h"
#include "window/WindowMouseService.h"

namespace Window {
namespace {

using Kind = Platform::Gui::InputRecord::Kind;

// Input that a running export must not see: clicks, keys and drops. Paint, size and
// posted commands still run, so previews and progress keep updating.
bool isGatedInput(Kind kind)
{
    // A kind not named here counts as input, so one added to the records later is held back during
    // an export until it gets a case of its own.
    switch (kind) {
    case Kind::activate:
    case Kind::deactivate:
    case Kind::focusOut:
        return false;
    default:
        return true;
    }
}

int layoutSize(const System::IniFile& style, const char* key, int fallback)
{
    return style.getSection("Layout").find(key).toInt(fallback);
}

} // namespace

IconBitmapList& WindowService::icons() { return renderTarget_->icons; }

// The surface comes first, because the render target, the footer's callback and the router's hooks
// all refer to it. The handlers and the menu bar are in place before the window is shown.
WindowService::WindowService(System::IniFile& store, const System::IniFile& style, Hooks hooks)
    : WindowMouse(nullptr, &mouseRect_, 0)
    , store_(store)
    , binding_(windowGroup, store)
    , hooks_(std::move(hooks))
    , brushes_(std::make_unique<StyleBrushList>(style))
    , separatorSize_(layoutSize(style, "WindowSeparatorSize", 5))
    , footerHeight_(layoutSize(style, "FooterHeight", 24))
    , groupTabHeight_(layoutSize(style, "GroupTabHeight", 20))
    , controlFormat_(styleFont(style, "Control"))
    , menus_(&Translate::TranslateService::translateShown)
{
    surface_ = std::make_unique<Platform::Gui::Surface>(title, x, y, w, h, 256);
    auto target = std::make_unique<SurfaceRenderTarget>(*surface_, *brushes_);
    target->controlFont = controlFormat_;
    target->editFont = styleFont(style, "EditControl");
    renderTarget_ = std::move(target);
    // Filled in here because the surface did not exist yet when the base class was constructed.
    window = surface_.get();
    Platform::Gui::Surface* surface = surface_.get();
    // The callback repaints the footer alone, with the client size mouseRect_ holds at that
    // moment. It reads footer_ when it runs, so it may run only once this assignment is done.
    footer_ = std::make_unique<WindowFooter>(
        *brushes_, WindowMouseService::instance(), styleFont(style, "Footer"), footerHeight_, [this] {
            surface_->beginPaint();
            SurfacePainter painter(*surface_);
            footer_->paint(painter, mouseRect_.w, mouseRect_.h);
            surface_->endPaint();
        });

    WindowMouseService& mouse = WindowMouseService::instance();
    WindowMouseService::Host host;
    host.setFocus = [](Platform::Gui::Surface* target) {
        if (target)
            target->activate();
    };
    // Bringing a window to the front and giving it the focus are the same step here: both activate
    // the surface, and a null one is ignored.
    host.setForeground = host.setFocus;
    host.shortcutKey = hooks_.shortcutKey;
    // A key hold waits for Shift (16), Ctrl (17) or Alt (18) to be let go; it is asked when
    // the window comes back to the front, so the keyboard is read as it is now.
    host.isKeyDown = [](int key) {
        // Each key code has its own modifier bit. With only Ctrl held the value contains 0x4000,
        // so key 17 answers true and 16 and 18 answer false. Other key codes answer false.
        const int held = Platform::Gui::Surface::modifiersDownNow();
        return (key == 16 && (held & 0x2000) != 0) || (key == 17 && (held & 0x4000) != 0)
            || (key == 18 && (held & 0x1000) != 0);
    };
    host.hideToolTipOnMouseMove = &ToolTips::hideOnMouseMove;
    host.hideToolTip = &ToolTips::hide;
    host.cursorPosition = [] {
        std::pair<int, int> position;
        Platform::Gui::Surface::cursorPosition(position.first, position.second);
        return position;
    };
    host.setCursorPosition = &Platform::Gui::Surface::setCursorPosition;
    host.screenPixel = []() -> std::optional<PickedColor> {
        int x = 0;
        int y = 0;
        uint32_t rgb = 0;
        Platform::Gui::Surface::cursorPosition(x, y);
        // A pixel that can't be read gives no colour at all, so a failure is not mistaken for
        // black.
        if (!Platform::Gui::Surface::screenPixel(x, y, rgb))
            return std::nullopt;
        // Each cast keeps the lowest byte of the shifted value: 0x3366CC gives red 0x33, green
        // 0x66 and blue 0xCC, and bits above the lower 24 are dropped.
        return PickedColor { uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb) };
    };
    // The hook holds a bare surface pointer, so the destructor has to take the hooks away again.
    // The shape crosses as its enum number, so reordering MouseCursor::Shape changes what the
    // surface is asked to show.
    host.setCursor = [surface](const MouseCursor& cursor) { surface->setCursorShape(int(cursor.shape)); };
    host.associateIme = [](ImeState& state, bool on) {
        if (state.window)
            state.window->setInputMethodEnabled(on);
    };
    // The hooks go in before the cursor is updated, because setCursor is the router's way to this
    // surface.
    mouse.setHost(host);
    mouse.setCurrentCursor(MouseCursor::arrow);
    mouse.updateWindowCursor();

    Platform::Gui::Surface::Handlers handlers;
    handlers.input = [this, surface](Platform::Gui::InputRecord& record) { return filterInput(surface, record); };
    handlers.paint = [this] { paintAll(); };
    handlers.resized = [this](int width, int height) { updateClientSize(width, height); };
    handlers.placementChanged = [this] { onPlacementChanged(); };
    // The gate is asked before the confirm hook, so no question appears while input is disabled.
    // Without a confirm hook an enabled window simply closes.
    handlers.closeRequested = [this] { return passesClose() && (!hooks_.confirmClose || hooks_.confirmClose()); };
    handlers.closed = [] { Platform::Gui::MainLoop::quit(); };
    surface_->setHandlers(std::move(handlers));
    showMenuBar();
    // zoom is the maximized flag that onPlacementChanged keeps, so the window opens in the state
    // it was last seen in.
    surface_->show(zoom != 0);
    // Layout requests posted through the event service (a pane docked or undocked).
    if (auto* events = System::Singleton<Event::EventService>::findInstance())
        events->setCommandHandler(Event::EventCommandType::relayout, [this](Event::EventCommand&) { updateLayout(); });
}

// Takes back what was handed to process-wide objects: the input gate, the relayout handler, the
// wait handles and the router's hooks. Several of these capture this window or its surface and
// would otherwise be called after it is gone.
WindowService::~WindowService()
{
    // The gate is static state of Surface, so a window destroyed while its input is disabled must
    // open it for the surfaces that remain.
    Platform::Gui::Surface::setHostedInputGated(false);
    if (auto* events = System::Singleton<Event::EventService>::findInstance())
        events->setCommandHandler(Event::EventCommandType::relayout, nullptr);
    for (const auto& entry : waitHandles_)
        Platform::Gui::MainLoop::removeWaitHandle(entry.first);
    // This runs in the destructor's body, while surface_ still exists, so the router never holds
    // hooks to a destroyed surface.
    WindowMouseService::instance().setHost({});
}

void WindowService::processMessage() { Platform::Gui::MainLoop::run(); }

void WindowService::setInputEnabled(bool enabled)
{
    if (enabled == inputEnabled_)
        return;
    inputEnabled_ = enabled;
    // The panes hosted as widgets (the preview among them) answer through the same gate.
    Platform::Gui::Surface::setHostedInputGated(!enabled);
    std::vector<MenuItem>& top = menus_.bar().items;
    // Bounded both by the items present and by menuCount, so entries after the fixed menus keep
    // their own state.
    for (size_t position = 0; position < top.size() && position < size_t(WindowMenuManager::menuCount); ++position) {
        // The flag goes into the menu model as well as onto the surface, because showMenuBar hands
        // the model over again.
        top[position].enabled = enabled;
        surface_->enableMenuBarItem(int(position), enabled);
    }
}

// While input is disabled, a close request becomes a record for the message hook, so whoever runs
// the export learns of it. The hook's answer is ignored and the window stays open either way.
bool WindowService::passesClose()
{
    if (inputEnabled_)
        return true;
    Platform::Gui::InputRecord request;
    request.kind = Kind::close;
    if (hooks_.messageHook)
        hooks_.messageHook(request);
    return false;
}

bool WindowService::filterInput(Platform::Gui::Surface* target, Platform::Gui::InputRecord& record)
{
    if (!inputEnabled_) {
        // The hook comes before the gate and sees every record, including those about to be
        // dropped. Activation and focus records it does not take still go on, so the router keeps
        // track of the focus during an export.
        if (hooks_.messageHook && hooks_.messageHook(record))
            return true;
        if (isGatedInput(record.kind))
            return true;
    }
    if (ListBox::isShown()) {
        // A press anywhere else closes the list and reaches nobody.
        if (record.kind == Kind::leftDown) {
            ListBox::hide();
            return true;
        }
        // A right press is swallowed but leaves the list open. Moves, wheel and keys fall through
        // to the router while the list is shown.
        if (record.kind == Kind::rightDown || record.kind == Kind::contextMenu)
            return true;
    }
    return WindowMouseService::instance().dispatchMessage(target, record);
}

bool WindowService::addWaitHandle(int fd, std::function<void()> callback)
{
    if (!callback) {
        // Nobody would run on the signal; watching it would only spin the loop.
        System::Log::warn("Window::WindowService::addWaitHandle", "empty callback for wait handle %d skipped", fd);
        return false;
    }
    // A descriptor already registered keeps its first callback, and the new one is dropped. This
    // check precedes the limit, so asking again succeeds even when the table is full.
    if (waitHandles_.count(fd))
        return true;
    if (waitHandles_.size() >= maximumWaitHandles) {
        System::Log::error("Window::WindowService::addWaitHandle",
            "wait handle %d refused: %zu handles are registered already", fd, waitHandles_.size());
        return false;
    }
    // The loop gets a copy of the callback, and the map records the handle only after the loop has
    // accepted it. Removal and the destructor go by the map, so it must not list a handle the loop
    // refused.
    if (!Platform::Gui::MainLoop::addWaitHandle(fd, callback))
        return false;
    waitHandles_.emplace(fd, std::move(callback));
    return true;
}

void WindowService::removeWaitHandle(int fd)
{
    // Only a handle registered through this class is taken from the loop; an unknown one is
    // ignored.
    if (waitHandles_.erase(fd))
        Platform::Gui::MainLoop::removeWaitHandle(fd);
}

void WindowService::updateLayout()
{
    int width = 0;
    int height = 0;
    surface_->clientSize(width, height);
    // This places and paints the docked panes. The loop below then brings the floating ones, which
    // have surfaces of their own, in line with their hidden state.
    updateClientSize(width, height);
    for (const auto& entry : clients_) {
        WindowClient* client = entry.second.client;
        // The client is null for a title whose pane was unregistered.
        if (!client || !client->floatingWindow())
            continue;
        Platform::Gui::Surface& floating = client->floatingWindow()->surface();
        if (!client->isHidden()) {
            if (!floating.isVisible())
                floating.show(false);
            client->updateRect(true);
        } else if (floating.isVisible()) {
            floating.hide();
        }
    }
}

void WindowService::registerClient(WindowClient& client)
{
    auto found = clients_.find(client.title);
    // A pane that comes back under a known title takes over the old entry and its order number. A
    // new title gets the current map size, so the third one gets 2.
    if (found != clients_.end())
        found->second.client = &client;
    else
        clients_.emplace(client.title, WindowClientReference { &client, int(clients_.size()) });
    if (!client.floatingWindow()) {
        docked_.push_back(&client);
        // docked_ and the layout's list hold the same panes, one as clients and one as their dock
        // records, so unregisterClient must take a pane out of both.
        dockLayout_.docked.push_back(&client.dock);
    }
}

void WindowService::unregisterClient(WindowClient& client)
{
    auto found = clients_.find(client.title);
    // The entry stays with a null pointer, which preserves the pane's order for its return. The
    // comparison matters when a new pane has already registered under this title: the old one
    // leaving must not clear it.
    if (found != clients_.end() && found->second.client == &client)
        found->second.client = nullptr;
    std::erase(docked_, &client);
    std::erase(dockLayout_.docked, &client.dock);
    // A separator drag must not go on with a pane that is gone.
    dockLayout_.clearDrag();
}

std::vector<WindowClient*> WindowService::clients() const
{
    std::vector<std::pair<int, WindowClient*>> ordered;
    for (const auto& entry : clients_)
        if (entry.second.client)
            ordered.emplace_back(entry.second.order, entry.second.client);
    // Pairs sort by order number first, so panes come out in the order their titles were first
    // registered, not in the map's order.
    std::sort(ordered.begin(), ordered.end());
    std::vector<WindowClient*> result;
    for (const auto& entry : ordered)
        result.push_back(entry.second);
    return result;
}

WindowClient* WindowService::findClient(const std::wstring& paneTitle) const
{
    auto found = clients_.find(paneTitle);
    // Null means either a title never seen or a pane that has been unregistered.
    return found == clients_.end() ? nullptr : found->second.client;
}

// Puts a pane into the group of its dock area or takes it out, keeping one member of the group
// visible. A nonzero groupSetting means membership, and the dock's group flag is derived from it.
void WindowService::setGroup(WindowClient& client, bool on)
{
    if (on) {
        client.groupSetting = client.groupSetting + 10000;
    } else {
        client.groupSetting = 0;
        client.dock.hide = false;
    }
    client.dock.group = client.groupSetting != 0;
    // The grouped panes left in the same area, without the client itself; they matter when it
    // leaves.
    std::vector<WindowClient*> members;
    for (WindowClient* other : docked_)
        if (other != &client && other->groupSetting != 0 && other->dock.area == client.dock.area)
            members.push_back(other);
    if (on) {
        // The member on show is hidden first and its place taken, then this pane is made visible,
        // so the two are not shown on top of each other.
        takeGroupPlace(client);
        client.dock.hide = false;
    } else if (!members.empty()
        && std::none_of(members.begin(), members.end(), [](WindowClient* m) { return !m->dock.hide; })) {
        // Reached when every remaining member is hidden. If A is on show with B and C hidden
        // behind it and A leaves, B comes forward; otherwise the group would have no visible pane.
        members.front()->dock.hide = false;
    }
    updateLayout();
}

// Finds the visible member of the client's group, copies its edges to the client and hides it. It
// stops at the first match, relying on a group showing one pane at a time. With no match the
// client keeps its own edges.
void WindowService::takeGroupPlace(WindowClient& client)
{
    for (WindowClient* other : docked_) {
        if (other == &client || other->groupSetting == 0 || other->dock.area != client.dock.area || other->dock.hide)
            continue;
        std::copy(std::begin(other->dock.edges), std::end(other->dock.edges), std::begin(client.dock.edges));
        other->dock.hide = true;
        other->updateRect(false);
        return;
    }
}

void WindowService::showMenuBar()
{
    surface_->setMenuBar(
        menus_.bar(), [this] { menus_.refresh(); }, [this](int id) { menus_.runCommand(id); });
}

void WindowService::changeLanguage(ShortcutTable& shortcuts)
{
    menus_.changeLanguage(shortcuts);
    // The bar's titles are taken when it is shown; the menus are read as they open.
    showMenuBar();
    // The titles as the user reads them, in the language chosen, for whoever checks them
    // from the log.
    std::wstring bar;
    // The separator goes before each title but the first, so the line neither starts nor ends with
    // one.
    for (const MenuItem& top : menus_.bar().items)
        bar += (bar.empty() ? L"" : L" | ") + top.label;
    std::wstring panes;
    for (const WindowClient* client : clients())
        panes += (panes.empty() ? L"" : L" | ") + client->getWindowTitle();
    System::Log::verbose(
        "Window::WindowService::changeLanguage", L"menu bar: %ls; panes: %ls", bar.c_str(), panes.c_str());
}

void WindowService::showWindowClient(WindowClient& client)
{
    // The toggle would hide a pane that is already visible, hence the test.
    if (client.isHidden())
        client.toggleVisible();
}

void WindowService::recreateLater(const std::wstring& paneTitle)
{
    // Looked up again when it runs: the pane may be gone by then.
    Platform::Gui::MainLoop::post([this, paneTitle] {
        if (WindowClient* client = findClient(paneTitle))
            client->recreateInstance();
        // The layout is redone even if the pane was not found, since its going may have left a
        // gap.
        updateLayout();
    });
}

void WindowService::layoutClients()
{
    // The order counts: the area must be known before the layout is normalized, and the panes take
    // their rectangles from the result.
    dockLayout_.setArea(areaWidth_, areaHeight_, separatorSize_);
    dockLayout_.normalizeLayout();
    for (WindowClient* client : docked_)
        client->updateRect(true);
}

void WindowService::procMouseMove(int px, int py)
{
    // A horizontal separator moves up and down, so it gets the north-south cursor. Away from a
    // separator the cursor is left as it is.
    if (dockLayout_.hitSeparator(px, py))
        mouseService->setCurrentCursor(dockLayout_.horizontal() ? MouseCursor::sizeNS : MouseCursor::sizeWE);
}

void WindowService::procLButtonDown(int px, int py)
{
    // A hit alone starts nothing: the panes along the line must be collected too, as they are what
    // the drag moves.
    if (dockLayout_.hitSeparator(px, py) && dockLayout_.collectSeparatorLine()) {
        mouseService->beginDrag(px, py, dockLayout_.horizontal() ? MouseCursor::sizeNS : MouseCursor::sizeWE);
        // Repaints at once so the panes in the drag set get the focus-coloured frame, which
        // paintSeparators gives them while this object holds the capture.
        paintAll();
    }
}

void WindowService::procDrag(int dx, int dy)
{
    switch (dockLayout_.dragSeparator(dx, dy)) {
    case DockLayout::DragResult::moved:
        mouseService->setCurrentCursor(dockLayout_.horizontal() ? MouseCursor::sizeNS : MouseCursor::sizeWE);
        updateClientSize(mouseRect_.w, mouseRect_.h);
        break;
    case DockLayout::DragResult::exchangeZone:
        // Only the cursor changes here; the panes stay put until the layout reports the exchange
        // itself.
        mouseService->setCurrentCursor(dockLayout_.horizontal() ? MouseCursor::exchangeNS : MouseCursor::exchangeWE);
        break;
    case DockLayout::DragResult::exchanged:
        // After an exchange the drag starts afresh from the point the layout gives, so later
        // distances count from there and not from the original press.
        mouseService->beginDrag(dockLayout_.exchangeX(), dockLayout_.exchangeY(),
            dockLayout_.horizontal() ? MouseCursor::sizeNS : MouseCursor::sizeWE);
        updateClientSize(mouseRect_.w, mouseRect_.h);
        break;
    case DockLayout::DragResult::ended:
        // The layout has ended the drag by itself, so the router must drop the press as well, or
        // it would go on reporting movement.
        mouseService->cancelDrag();
        updateClientSize(mouseRect_.w, mouseRect_.h);
        break;
    case DockLayout::DragResult::none:
        break;
    }
}

void WindowService::procCaptureLost()
{
    // An empty drag set means no separator was being dragged, and no frame needs its normal colour
    // back.
    if (!dockLayout_.dragSet().empty()) {
        dockLayout_.clearDrag();
        paintAll();
    }
}

void WindowService::updateClientSize(int width, int height)
{
    mouseRect_.w = width;
    mouseRect_.h = height;
    // One separator beyond the right and bottom edges: the outermost panes end one
    // pixel inside on the right and right above the footer.
    areaWidth_ = separatorSize_ + width - 2;
    // With separator 5 and footer 24, a client area of 1000 by 600 gives an area of 1003 by 581.
    // Less one separator that is 998 by 576, the space the panes can fill.
    areaHeight_ = separatorSize_ + height - footerHeight_;
    // Layout and painting share one outer paint pair. paintAll opens a pair of its own inside it,
    // so each beginPaint needs its endPaint.
    surface_->beginPaint();
    layoutClients();
    paintAll();
    surface_->endPaint();
}

void WindowService::paintAll()
{
    surface_->beginPaint();
    // The destructor ends the paint even if a pane throws while painting. The painter below is
    // declared later, so it is destroyed before endPaint runs.
    struct End {
        Platform::Gui::Surface& surface;
        ~End() { surface.endPaint(); }
    } end { *surface_ };
    for (WindowClient* client : docked_) {
        if (client->isHidden())
            continue;
        client->procPaint();
        if (WindowGroupTab* tab = client->groupTab())
            tab->control->procPaint();
    }
    paintEmptyArea();
    SurfacePainter painter(*surface_);
    footer_->paint(painter, mouseRect_.w, mouseRect_.h);
    // Separators come last because their frames lie just outside the pane rectangles, where panes
    // and footer would otherwise paint over them.
    paintSeparators();
}

void WindowService::paintSeparators()
{
    int s = separatorSize_;
    uint32_t gap = brushes_->get(StyleBrushList::WindowSeparator).argb();
    for (WindowClient* client : docked_) {
        if (client->isHidden())
            continue;
        const MouseRect& r = client->rectangle;
        int t = client->groupTabHeight();
        // The tab strip sits above the rectangle, so the gap starts t higher. A pane at (0, 20),
        // 300 by 400, with a 20-pixel strip gets a gap at x 300 from y 0, 420 tall. A pane ending
        // at the area's edge gets none.
        if (r.x + r.w + s < areaWidth_)
            surface_->fillRect(r.x + r.w, r.y - t, s, r.h + t, gap);
        // One separator wider than the pane, so the corner where two gaps meet is filled too.
        if (r.y + r.h + s < areaHeight_)
            surface_->fillRect(r.x, r.y + r.h, r.w + s, s, gap);
    }
    bool dragging = mouseService->captureMouse() == this;
    // A second pass, because the frames lie inside the gap strips: with a gap over columns 300 to
    // 304, one pane's frame is column 300 and its neighbour's is 304. In a single pass a later gap
    // would erase an earlier frame.
    for (WindowClient* client : docked_) {
        if (client->isHidden())
            continue;
        bool inDrag = false;
        for (const auto& entry : dockLayout_.dragSet())
            inDrag = inDrag || entry.pane == &client->dock;
        uint32_t frame
            = brushes_->get(dragging && inDrag ? StyleBrushList::BorderFocus : StyleBrushList::WindowBorder).argb();
        const MouseRect& r = client->rectangle;
        int t = client->groupTabHeight();
        // A 1-pixel frame just outside the pane and its tab strip.
        surface_->fillRect(r.x - 1, r.y - t - 1, r.w + 2, 1, frame);
        surface_->fillRect(r.x - 1, r.y + r.h, r.w + 2, 1, frame);
        surface_->fillRect(r.x - 1, r.y - t, 1, r.h + t, frame);
        surface_->fillRect(r.x + r.w, r.y - t, 1, r.h + t, frame);
    }
}

void WindowService::paintEmptyArea()
{
    // One visible pane is enough to leave the area alone.
    for (WindowClient* client : docked_)
        if (!client->isHidden())
            return;
    int s = separatorSize_;
    uint32_t border = brushes_->get(StyleBrushList::WindowBorder).argb();
    // The outline from (0, -1) to (area width - S + 2, area height - S + 1).
    int right = areaWidth_ - s + 2;
    int bottom = areaHeight_ - s + 1;
    surface_->fillRect(0, -1, right, bottom + 1, border);
    // The inner fill turns the border block into an outline. For the 1003 by 581 area the block
    // spans columns 0 to 999 and the fill 1 to 998, leaving a column on each side and row 576 at
    // the bottom. The top line, at row -1, falls outside the surface.
    surface_->fillRect(1, 0, areaWidth_ - s, areaHeight_ - s, brushes_->get(StyleBrushList::Background).argb());
}

void WindowService::onPlacementChanged()
{
    // A minimized window changes nothing, so the earlier placement and maximized flag survive.
    if (surface_->isMinimized())
        return;
    if (surface_->isMaximized()) {
        // Only the flag changes: x, y, w and h keep the last normal placement, so the maximized
        // size never replaces it.
        zoom = 1;
        return;
    }
    zoom = 0;
    int px = 0;
    int py = 0;
    int pw = 0;
    int ph = 0;
    surface_->placement(px, py, pw, ph);
    x = px;
    y = py;
    w = pw;
    h = ph;
}

} // namespace Window
