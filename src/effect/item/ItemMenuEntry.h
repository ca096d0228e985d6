// An entry of a menu that an effect shows from its rows (the movie input's YUV menu): a
// choice, or a sub-menu when it holds entries of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Effect {

struct ItemMenuEntry {
    std::wstring label;
    bool checked = false;
    bool enabled = true;
    // A sub-menu's entries; a greyed sub-menu may have none.
    std::vector<ItemMenuEntry> entries;
    bool subMenu = false;
    // Stores the choice in the effect's items. The pane runs it in one edit of the effect,
    // with its undo step, and only while the effect is still on the object it shows.
    std::function<void()> store;
};

} // namespace Effect
