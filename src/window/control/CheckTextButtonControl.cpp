// The check state's text, centred, bright when on.
#include "window/control/CheckTextButtonControl.h"

#include <algorithm>

#include "foundation/TranslateService.h"
#include "window/StyleBrushList.h"

namespace Control {

using Window::StyleBrushList;

// Draws the label in the colour of its state, translating built-in texts at each paint so that no
// translated copy is stored.
void CheckTextButtonControl::drawContent(Window::Painter& painter)
{
    const std::wstring text = builtIn ? Translate::TranslateService::translateShown(this->text) : this->text;
    int w = 0;
    int h = 0;
    measure(text, controlFont(), w, h);
    // A text too wide or high starts 2 pixels in: width 40 and text 60 give -10, raised to 2.
    int x = std::max(2, (fullRect.w - w) / 2);
    int y = std::max(2, (fullRect.h - h) / 2);
    painter.drawText(fullRect.x + x, fullRect.y + y, w, h, text,
        color(on ? StyleBrushList::Text : StyleBrushList::TextDisable), controlFont());
}

} // namespace Control
