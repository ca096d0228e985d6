// Wheel stepping of a text button, only under the pointer.
#include "window/control/TextButtonWheelControl.h"

namespace Control {

void TextButtonWheelControl::procMouseEnter()
{
    if (onWheel)
        wheelEnabled = true;
    procPaint();
}

void TextButtonWheelControl::procMouseLeave()
{
    wheelEnabled = false;
    procPaint();
}

void TextButtonWheelControl::procWheel(int, int, int delta)
{
    if (onWheel && hover)
        onWheel(*this, delta);
}

bool TextButtonWheelControl::procCanWheel()
{
    if (!onWheel || !hover)
        return false;
    return acceptWheel ? acceptWheel(*this) : true;
}

} // namespace Control
