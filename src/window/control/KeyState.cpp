// Modifier state from the desktop, or from a test's source.
#include "window/control/KeyState.h"

#include "platform/gui/Surface.h"

namespace Control {
namespace {
std::function<int()>& source()
{
    static std::function<int()> held;
    return held;
}
} // namespace

int KeyState::held() { return source() ? source()() : Platform::Gui::Surface::heldModifiers(); }

void KeyState::setSource(std::function<int()> held) { source() = std::move(held); }

} // namespace Control
