// Component::PreviewMenuEntry: one entry of a preview pane's context menu as the pane
// builds it, before the window toolkit shows it: a command, a check, a separator or a
// sub-menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Component {

struct PreviewMenuEntry {
    std::wstring label; // empty for a separator
    bool grayed = false;
    bool checkable = false;
    bool checked = false;
    std::function<void()> action;
    std::vector<PreviewMenuEntry> children; // a sub-menu when not empty

    static PreviewMenuEntry command(std::wstring label, bool grayed, std::function<void()> action)
    {
        PreviewMenuEntry entry;
        entry.label = std::move(label);
        entry.grayed = grayed;
        entry.action = std::move(action);
        return entry;
    }
    static PreviewMenuEntry check(std::wstring label, bool checked, std::function<void()> action)
    {
        PreviewMenuEntry entry = command(std::move(label), false, std::move(action));
        entry.checkable = true;
        entry.checked = checked;
        return entry;
    }
    static PreviewMenuEntry separator() { return {}; }
    static PreviewMenuEntry subMenu(std::wstring label)
    {
        PreviewMenuEntry entry;
        entry.label = std::move(label);
        return entry;
    }
};

} // namespace Component
