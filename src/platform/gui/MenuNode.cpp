// Item lookup through the menu tree.
#include "platform/gui/MenuNode.h"

namespace Platform::Gui {

MenuItem* MenuNode::findItem(int id)
{
    for (MenuItem& item : items) {
        if (item.id == id && id != 0)
            return &item;
        if (item.subMenu)
            if (MenuItem* found = item.subMenu->findItem(id))
                return found;
    }
    return nullptr;
}

} // namespace Platform::Gui
