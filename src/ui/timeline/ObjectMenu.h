// The object area's context menu (the empty-area menu and the object menu) as items with
// their greying rules, turned into a popup menu when shown, and the dropping of files
// onto the timeline.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Edit {
class CommandDialogs;
class EditCommand;
class EditService;
}

namespace Window {
class BaseMenu;
class PopupMenu;
}

namespace Component {

class ObjectArea;
class TimelineView;

class ObjectMenu {
public:
    struct Item {
        std::wstring label; // empty for a separator
        bool grayed = false;
        std::function<void()> action;
        std::vector<Item> sub; // a sub-menu when not empty, or when fill is set
        std::function<void(Window::BaseMenu&)> fill; // sub-menus filled by the application
        bool isSubMenu() const { return !sub.empty() || static_cast<bool>(fill); }
    };

    ObjectMenu(Edit::EditService& edit, TimelineView& view, ObjectArea& area);

    // Works out the menu at (x, y) with the modifier keys held as it opens: selects the
    // object under the pointer (or makes its row the cursor layer) and returns the items.
    std::vector<Item> open(int x, int y, int modifiers);
    std::unique_ptr<Window::PopupMenu> build(int x, int y, int modifiers);

    // Whether the first file can be dropped; the drop of every file in order, one layer
    // per file from the layer under y. False when a file is not supported.
    bool canDrop(int x, const std::vector<std::wstring>& files) const;
    // The frame a menu or a drop at x works at: snapped to objects, grid and cursor when
    // object snapping is on.
    int dropFrame(int x) const { return snappedFrame(x); }
    bool drop(int x, int y, const std::vector<std::wstring>& files);

    // The application's effect menus (categories 200 media objects, 201 filter effects,
    // 202 filter objects) filled into a sub-menu for a layer and frame; empty: no entries.
    std::function<void(Window::BaseMenu& menu, int layer, int frame, int category)> addEffectMenuItems;
    // The plug-ins' entries for the menu just worked out: on an object (the object menu)
    // or on an empty place of a layer (the layer menu); empty: none.
    std::function<void(Window::BaseMenu& menu, bool onObject)> addPluginItems;
    // The pane's option items, appended at the end.
    std::function<void(Window::BaseMenu& menu)> addOptionItems;
    // The dialogs the commands ask; null: commands that need one do nothing.
    Edit::CommandDialogs* dialogs = nullptr;

private:
    int snappedFrame(int x) const;
    static void append(Window::BaseMenu& menu, const std::vector<Item>& items);

    Edit::EditService& edit_;
    bool openedOnObject_ = false; // the last open() found an object under the pointer
    TimelineView& view_;
    ObjectArea& area_;
};

} // namespace Component
