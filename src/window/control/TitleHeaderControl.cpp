// Title header layout, menu, close and drawing.
#include "window/control/TitleHeaderControl.h"

#include "foundation/TranslateService.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/WindowClient.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace Control {

using Window::StyleBrushList;

// Builds and paints the strip above a pane: a menu button at the left, a close button at the right
// and, next to the close button, icon buttons added later. The constructor makes the two fixed
// buttons and a hidden holder, which addIconButton widens leftwards for each new button. Painting
// draws the strip and its texts first, then the buttons over them.
TitleHeaderControl::TitleHeaderControl(
    Window::LayoutVector& area, Window::WindowClient& pane, const std::wstring& title_, int titleHeight_)
    : WindowControlRenderTarget(area, 0, 0, 0, titleHeight_ + 2)
    , title(title_)
    , titleHeight(titleHeight_)
    , pane_(pane)
{
    int height = titleHeight + 2;
    menuButton = std::make_unique<IconButtonControl>(*this, 2, 2, height - 4, height - 4, &Glyph::windowMenu);
    closeButton = std::make_unique<IconButtonControl>(*this, -height, 2, height - 4, height - 4, &Glyph::close);
    buttonLayout = std::make_unique<LayoutControl>(*this, 0, 0, 1, 1);
    buttonLayout->visible = false;
    // The header itself takes no input; its buttons do.
    mouseService->removeMouse(this);
    // Whether the pane floats is read only here; buttons added later copy the header's visible
    // flag.
    if (pane_.isFloating()) {
        visible = menuButton->visible = closeButton->visible = false;
    }
    for (IconButtonControl* b : { menuButton.get(), closeButton.get() }) {
        b->backgroundBrush = StyleBrushList::TitleHeader;
        b->glyphBrush = StyleBrushList::Text;
    }
    menuButton->onClick = [this](ButtonControl&) { showWindowMenu(); };
    closeButton->onClick = [this](ButtonControl&) {
        // A click can only hide the pane, never show it again; the window is then laid out anew.
        if (!pane_.isHidden()) {
            pane_.toggleVisible();
            pane_.windowService->updateLayout();
        }
    };
}

TitleHeaderControl::~TitleHeaderControl()
{
    // The added buttons have buttonLayout as their parent, so they go before it.
    addedButtons.clear();
    buttonLayout.reset();
    closeButton.reset();
    menuButton.reset();
}

void TitleHeaderControl::showWindowMenu()
{
    Window::PopupMenu menu;
    pane_.createWindowMenu(menu);
    // The owner's hook runs after the pane has filled the menu and before it shows, so it can
    // still change the entries.
    if (onMenu)
        onMenu(menu);
    menu.show();
}

IconButtonControl& TitleHeaderControl::addIconButton(const Glyph* glyph)
{
    int height = titleHeight + 2;
    int n = int(addedButtons.size()) + 1;
    buttonLayout->visible = visible;
    // The holder grows by one header height per button. With a height of 22 its left offset is -44
    // for the first button and -66 for the second, and its right end stays 22 short of the edge,
    // where the close button begins.
    buttonLayout->layoutX = -(n + 1) * height;
    buttonLayout->layoutY = 2;
    buttonLayout->layoutW = -height;
    buttonLayout->layoutH = -2;
    buttonLayout->updateLayout();
    auto button = std::make_unique<IconButtonControl>(*buttonLayout, (n - 1) * height, 0, height - 4, 0, glyph);
    button->backgroundBrush = StyleBrushList::TitleHeader;
    button->glyphBrush = StyleBrushList::Text;
    button->visible = visible;
    addedButtons.push_back(std::move(button));
    // Offsets inside the holder stay the same, but its left edge has moved, so the earlier buttons
    // must be placed again.
    for (auto& b : addedButtons)
        b->updateLayout();
    // The vector holds pointers, so this reference stays valid when more buttons are added.
    return *addedButtons.back();
}

void TitleHeaderControl::procPaint()
{
    {
        // The inner block ends this painter before the buttons begin their own drawing.
        auto painter = beginDraw();
        if (!painter)
            return;
        const Window::MouseRect& r = fullRect;
        painter->fillRect(r.x, r.y, r.w, titleHeight, color(StyleBrushList::TitleHeader));
        painter->fillRect(r.x, r.y + titleHeight, r.w, r.h - titleHeight, color(StyleBrushList::Background));
        Window::TextFormat small = controlFont();
        // Four fifths of the control font in whole pixels, so 15 becomes 12; the copy leaves the
        // shared font alone.
        small.pixelSize = std::max(1, small.pixelSize * 8 / 10);
        // The pane's own title, in the language chosen last.
        const std::wstring title = Translate::TranslateService::translateShown(this->title);
        int tw = 0;
        int th = 0;
        measure(title, small, tw, th);
        int x = r.x + r.h + 2;
        // The texts end where the added buttons start: with the close button at 378 and two
        // buttons of 22, that is 334.
        int right = closeButton->fullRect.x - int(addedButtons.size()) * r.h;
        painter->drawText(
            x, r.y + (titleHeight - th) / 2 + 1, std::max(0, right - x), th, title, color(StyleBrushList::Text), small);
        if (!secondText.empty()) {
            int sw = 0;
            int sh = 0;
            measure(secondText, small, sw, sh);
            int sx = x + tw + 9;
            painter->drawText(sx, r.y + (titleHeight - sh) / 2 + 1, std::max(0, right - sx), sh, secondText,
                color(StyleBrushList::Text), small);
        }
    }
    menuButton->procPaint();
    closeButton->procPaint();
    for (auto& b : addedButtons)
        b->procPaint();
}

} // namespace Control
