// Log pane.
#include "ui/settings/LogComponent.h"

#include <algorithm>
#include <mutex>
#include <regex>

#include "foundation/Clipboard.h"
#include "foundation/Logger.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Surface.h"
#include "ui/settings/LogViewControl.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/ScrollBarControl.h"
#include "window/control/TextControl.h"

namespace Component {

// scrollBarSize_ is declared before thinBar_ in the class, and members are initialised in that
// order, so thinBar_ can be derived from it: a size of 20 gives 20 / 2 + 1 = 11.
LogComponent::LogComponent(
    Window::WindowService& service, System::Logger& logger_, Edit::EditService* edit_, const System::IniFile& style)
    : WindowClient(service, paneTitle, "Window.log", Placement { 0.0f, 0.7f, 1.0f, 1.0f, 4, false }, floatable)
    , logger(logger_)
    , edit(edit_)
    , scrollBarSize_(style.getSection("Layout").find("ScrollBarSize").toInt(20))
    , thinBar_(scrollBarSize_ / 2 + 1)
    , titleHeight_(style.getSection("Layout").find("SettingItemHeight").toInt(20))
{
    root_.pane = this;
    root_.window = window;
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    title_ = std::make_unique<Control::TextControl>(root_, 4, 0, 0, titleHeight_, L"ログ", 0);
    title_->builtIn = true;
    vertical_ = std::make_unique<Control::ScrollBarControl>(root_, -scrollBarSize_, titleHeight_, scrollBarSize_, 0);
    vertical_->step = 3;
    horizontal_ = std::make_unique<Control::ScrollBarControl>(root_, 0, -thinBar_, -scrollBarSize_, thinBar_);
    horizontal_->vertical = false;
    view_ = std::make_unique<LogViewControl>(root_, 0, titleHeight_, -scrollBarSize_, -thinBar_, *this);
    // Both scroll handlers are set once the view exists, because updateScroll reads its line
    // counts.
    vertical_->onScroll = [this](Control::ScrollBarControl&, int position) {
        topLine = position;
        updateScroll();
        procPaint();
    };
    horizontal_->onScroll = [this](Control::ScrollBarControl&, int position) {
        xOffset = std::max(0, position);
        updateScroll();
        procPaint();
    };
}

// Defined here, where the control classes are complete, as the unique_ptr members need. The view
// is declared last and so is destroyed first, while the window service that its timer uses can
// still be reached.
LogComponent::~LogComponent() = default;

std::wstring LogComponent::cleanLine(const std::string& line)
{
    // The match is non-greedy, so each lambda name in a line is shortened on its own. Being
    // static, the pattern is compiled once, at the first call.
    static const std::regex lambda("<lambda.+?>::operator \\(\\)");
    return System::toWide(std::regex_replace(line, lambda, "<lambda>"));
}

// Callers may set topLine beyond the end and rely on this to bring it back. With 100 lines and 10
// visible it is at most 90; with 4 lines and 10 visible it becomes -6, which still puts the newest
// line at the bottom.
void LogComponent::updateScroll()
{
    LogViewControl& v = *view_;
    topLine = std::min(topLine, v.totalLines - v.visibleLines);
    vertical_->minimum = std::min(v.totalLines - 1, 0);
    vertical_->maximum = std::max(v.totalLines - 1, 0);
    vertical_->setView(topLine, topLine + v.visibleLines - 1);
    horizontal_->minimum = 0;
    // The 4096 pixels match the extra text width that the view draws past its right edge.
    horizontal_->maximum = rectangle.w + 4096;
    horizontal_->setView(xOffset, xOffset + rectangle.w);
}

std::wstring LogComponent::copyText()
{
    std::vector<std::string> lines;
    {
        // The lines are only copied under the lock; the slower regex work comes after it is
        // released.
        std::lock_guard lock(logger.getMutex());
        const auto& list = logger.getViewList();
        // The list holds the newest line first, so walking it backwards gives oldest first.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            lines.push_back(it->text);
    }
    std::wstring text;
    for (const auto& line : lines)
        text += cleanLine(line) + L"\r\n";
    return text;
}

void LogComponent::clearLines()
{
    {
        std::lock_guard lock(logger.getMutex());
        logger.getViewList().clear();
    }
    // Reset by hand because the view's refresh counts the lines anew only when the logger's change
    // counter moves. updateScroll needs the new total before the repaint.
    view_->totalLines = 0;
    topLine = 0;
    updateScroll();
    procPaint();
}

void LogComponent::procPaint()
{
    paintPane(Window::StyleBrushList::Background, { title_.get(), view_.get(), vertical_.get(), horizontal_.get() });
}

// The view works out its visible line count from the new layout first; updateScroll then uses that
// count.
void LogComponent::procMove()
{
    root_.updateLayoutRect();
    view_->procMove();
    updateScroll();
}

void LogComponent::procWheel(int x, int y, int delta) { vertical_->procWheel(x, y, delta); }

// Keeps both scroll positions at the press, since procDrag computes from them and not from the
// last move.
void LogComponent::procRButtonDown(int x, int y)
{
    dragTop_ = vertical_->viewStart;
    dragX_ = horizontal_->viewStart;
    mouseService->beginDrag(x, y, Window::MouseCursor::sizeAll);
}

void LogComponent::procDrag(int dx, int dy)
{
    // Whole lines only: with a line height of 17, dragging down by 40 pixels moves back 40 / 17 =
    // 2 lines. The lower and upper limits of topLine are left to updateScroll.
    topLine = dragTop_ - dy / view_->lineHeight;
    xOffset = std::clamp(dragX_ - dx, 0, std::max(0, horizontal_->maximum));
    updateScroll();
    procPaint();
}

void LogComponent::procContextMenu(int, int)
{
    Window::PopupMenu menu;
    menu.insertItem(L"ログをコピー", [this] { System::Clipboard::setText(copyText().c_str()); });
    menu.insertItem(L"ログをクリア", [this] { clearLines(); });
    menu.insertSeparator();
    if (showLogSettings) {
        Window::BaseMenu options(menu, L"オプション");
        options.insertItem(L"ログの設定", [this] { showLogSettings(); });
    }
    createWindowMenu(menu);
    menu.show();
}

} // namespace Component
