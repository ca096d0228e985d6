// Which render target draws on which window.
#include "window/RenderTarget.h"

#include <map>

namespace Window {
namespace {

std::map<Platform::Gui::Surface*, RenderTarget*>& targets()
{
    static std::map<Platform::Gui::Surface*, RenderTarget*> map;
    return map;
}

} // namespace

RenderTarget* RenderTarget::of(Platform::Gui::Surface* window)
{
    // Looked up with find, because operator[] would add a null entry for an unknown window.
    auto found = targets().find(window);
    return found == targets().end() ? nullptr : found->second;
}

// The map does not own its targets: detach one before it is destroyed, or of() returns a dangling
// pointer.
void RenderTarget::attach(Platform::Gui::Surface* window, RenderTarget* target)
{
    if (target)
        targets()[window] = target;
    else
        targets().erase(window);
}

} // namespace Window
