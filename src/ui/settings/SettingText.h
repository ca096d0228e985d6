// The texts the setting panes show, through the language file's tables while one is
// active: effect, item and movement names from the effect table, menu texts from the
// menu table.
#pragma once

#include <string>

namespace Component {

class SettingText {
public:
    static std::wstring effect(const std::wstring& text);
    static std::wstring menu(const std::wstring& text);
    // Tooltips and prompts, from the message table.
    static std::wstring message(const std::wstring& text);
    // Dialog titles and item labels, from the dialog table.
    static std::wstring dialog(const std::wstring& text);
};

} // namespace Component
