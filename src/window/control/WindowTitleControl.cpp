// The setting panes' title bar.
#include "window/control/WindowTitleControl.h"

#include "foundation/TranslateService.h"
#include "platform/gui/Surface.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/WindowClient.h"
#include "window/WindowFloating.h"
#include "window/WindowService.h"

namespace Component {

using Window::StyleBrushList;

// Draws a pane's title bar and lays out an icon button, a title text and a growing group of
// buttons at the right end. The icon button and titleText are placed against the bar, while added
// buttons are placed against buttonLayout, which placeAdded widens for each one. Titles and
// presses take one of two paths: for a floating pane they go to the floating window's surface,
// otherwise to titleText and onClick. procPaint paints the bar first and then its children,
// handing the buttons the same background brush.
WindowTitleControl::WindowTitleControl(Window::LayoutVector& area, Window::WindowClient& pane, int height,
    const std::wstring& title_, const Window::Bitmap* icon_, bool keepVisible)
    : WindowControlRenderTarget(area, 0, 0, 0, height)
    , title(title_)
    , icon(icon_)
    , height_(height)
    , pane_(pane)
{
    iconButton = std::make_unique<Control::BitmapButtonControl>(*this, 2, 2, height - 4, height - 4);
    iconButton->bitmap = icon;
    titleText = std::make_unique<Control::TextControl>(*this, height + 2, 0, 0, 0, L"", 0);
    buttonLayout = std::make_unique<Control::LayoutControl>(*this, -1, 2, 0, -2);
    // Without keepVisible, a floating pane hides the bar together with the parts made so far, as
    // its window caption carries the title.
    if (pane_.isFloating() && !keepVisible)
        visible = iconButton->visible = titleText->visible = buttonLayout->visible = false;
    iconButton->onClick = [this](Control::ButtonControl&) {
        // The pane's window menu, docked or floating: the floating window's own menu
        // items are part of it.
        Window::PopupMenu menu;
        // The menu is filled anew at each click, so it reflects the pane's state at that moment.
        pane_.createWindowMenu(menu);
        menu.show();
    };
    updateTitle();
}

WindowTitleControl::~WindowTitleControl()
{
    // The added buttons go before buttonLayout, because they were built on it and their
    // layoutParent points at its fullRect.
    bitmapButtons.clear();
    iconButtons.clear();
    checkButtons.clear();
    buttonLayout.reset();
    titleText.reset();
    iconButton.reset();
}

// Shows text in place of the bar's own title, as it stands and in the normal text brush. The title
// field is not changed, so a later updateTitle brings the original back.
void WindowTitleControl::setTitle(const std::wstring& text)
{
    if (Window::WindowFloating* floating = pane_.floatingWindow()) {
        floating->surface().setTitle(text);
        return;
    }
    titleText->text = text;
    titleText->builtIn = false;
    titleText->textBrush = StyleBrushList::Text;
    titleText->procPaint();
}

void WindowTitleControl::updateTitle()
{
    if (Window::WindowFloating* floating = pane_.floatingWindow()) {
        // A window caption takes plain text, so the title is translated here; titleText gets the
        // untranslated title marked as builtIn.
        floating->surface().setTitle(Translate::TranslateService::translateShown(title));
        return;
    }
    titleText->text = title;
    titleText->builtIn = true;
    titleText->textBrush = StyleBrushList::TextDisable;
    titleText->procPaint();
}

// Buttons of all three kinds share one count and one row. With a height of 24, the second button
// puts buttonLayout at -48 and itself at 24 with a width of 20, which leaves a gap of 4.
void WindowTitleControl::placeAdded(Window::WindowControl& button)
{
    ++addedCount;
    buttonLayout->layoutX = -(addedCount * height_);
    buttonLayout->layoutY = 2;
    buttonLayout->layoutW = 0;
    buttonLayout->layoutH = -2;
    // The group's rectangle has to be renewed before the loop below, since the buttons are placed
    // from it. Earlier buttons keep their layoutX and so shift left with the group; the newest
    // ends up rightmost.
    buttonLayout->updateLayout();
    button.layoutX = (addedCount - 1) * height_;
    button.layoutY = 0;
    button.layoutW = height_ - 4;
    button.layoutH = 0;
    for (Window::WindowControl* c : area->controls)
        if (c->layoutParent == &buttonLayout->fullRect)
            c->updateLayout();
}

Control::BitmapButtonControl& WindowTitleControl::addBitmapButton(const Window::Bitmap* bitmap)
{
    // The size of 1 by 1 is a placeholder that placeAdded replaces.
    auto button = std::make_unique<Control::BitmapButtonControl>(*buttonLayout, 0, 0, 1, 1);
    button->bitmap = bitmap;
    placeAdded(*button);
    bitmapButtons.push_back(std::move(button));
    // The reference outlasts later additions: when the vector grows it moves the pointers, not the
    // buttons.
    return *bitmapButtons.back();
}

Control::IconButtonControl& WindowTitleControl::addIconButton(const Control::Glyph* glyph)
{
    auto button = std::make_unique<Control::IconButtonControl>(*buttonLayout, 0, 0, 1, 1, glyph);
    button->glyphBrush = StyleBrushList::Text;
    placeAdded(*button);
    iconButtons.push_back(std::move(button));
    return *iconButtons.back();
}

Control::CheckBitmapButtonControl& WindowTitleControl::addCheckBitmapButton(
    const Window::Bitmap* on, const Window::Bitmap* off)
{
    auto button = std::make_unique<Control::CheckBitmapButtonControl>(*buttonLayout, 0, 0, 1, 1, false);
    button->bitmapOn = on;
    button->bitmapOff = off;
    placeAdded(*button);
    checkButtons.push_back(std::move(button));
    return *checkButtons.back();
}

Control::IconButtonControl& WindowTitleControl::addMenuButton()
{
    Control::IconButtonControl& button = addIconButton(&Control::Glyph::close);
    button.onClick = [this](Control::ButtonControl&) {
        // toggleVisible is called just while the pane is shown, so this button can hide the pane
        // but never bring it back.
        if (!pane_.isHidden()) {
            pane_.toggleVisible();
            pane_.windowService->updateLayout();
        }
    };
    return button;
}

void WindowTitleControl::procLButtonDown(int, int)
{
    if (Window::WindowFloating* floating = pane_.floatingWindow()) {
        // The desktop moves the window; a press the desktop cannot turn into a move is a click.
        int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
        floating->surface().placement(x0, y0, w0, h0);
        floating->surface().startSystemMove();
        int x1 = 0, y1 = 0, w1 = 0, h1 = 0;
        floating->surface().placement(x1, y1, w1, h1);
        // A changed position or size means the press became a move, and onClick is then skipped.
        if (x0 != x1 || y0 != y1 || w0 != w1 || h0 != h1)
            return;
    }
    if (onClick)
        onClick(*this);
}

void WindowTitleControl::procMouseEnter()
{
    // The hover brush is used just when onClick is set, so without it there is nothing new to
    // paint.
    if (onClick)
        procPaint();
}

void WindowTitleControl::procMouseLeave()
{
    if (onClick)
        procPaint();
}

void WindowTitleControl::procColorPick(const Window::PickedColor* picked)
{
    if (onColorPick)
        onColorPick(picked);
}

void WindowTitleControl::procMove()
{
    // Both levels are renewed, the bar's direct children and the buttons inside buttonLayout. The
    // bar leaves itself out, as its own rectangle is what the others are measured from.
    for (Window::WindowControl* c : area->controls)
        if (c != this && (c->layoutParent == &fullRect || c->layoutParent == &buttonLayout->fullRect))
            c->updateLayout();
}

void WindowTitleControl::procPaint()
{
    int brush = hover && onClick ? StyleBrushList::GroupingSelect : StyleBrushList::Grouping;
    {
        // The inner block ends this painter before the children's procPaint calls run.
        auto painter = beginDraw();
        if (!painter)
            return;
        painter->fillRect(fullRect.x, fullRect.y, fullRect.w, fullRect.h, color(brush));
    }
    iconButton->backgroundBrush = brush;
    iconButton->procPaint();
    titleText->procPaint();
    for (auto& b : bitmapButtons) {
        b->backgroundBrush = brush;
        b->procPaint();
    }
    for (auto& b : iconButtons) {
        b->backgroundBrush = brush;
        b->procPaint();
    }
    for (auto& b : checkButtons) {
        b->backgroundBrush = brush;
        b->procPaint();
    }
}

} // namespace Component
