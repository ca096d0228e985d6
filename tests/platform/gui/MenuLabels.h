// A menu's items as the texts a test compares: the label, "label >" for a sub-menu and
// "-" for a separator.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/MenuNode.h"

namespace TestSupport {

inline std::vector<std::wstring> labelsOf(const Platform::Gui::MenuNode& menu)
{
    std::vector<std::wstring> labels;
    for (const auto& item : menu.items)
        labels.push_back(item.separator ? L"-" : item.subMenu ? item.label + L" >" : item.label);
    return labels;
}

} // namespace TestSupport
