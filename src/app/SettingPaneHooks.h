// What the shell gives the object setting pane's rows: the open-file dialog with the
// filter defines of the items and of the input service, the font menu of the installed
// families and the preset colour menu of the palettes.
#pragma once

#include "ui/settings/SettingPane.h"

namespace Effect {
class PaletteManager;
}

namespace Plugin {
class InputService;
}

namespace Dialog {

class SettingPaneHooks {
public:
    // input: the input service whose filters the source rows offer, or null; palettes:
    // the palettes whose preset colours the colour rows offer (null: read on first use).
    static void install(Component::SettingPane::Services& services, const Plugin::InputService* input,
        Effect::PaletteManager* palettes = nullptr);

    // A filter define (each display text and pattern list ended by a NUL) as the file
    // dialog's filters; a text without its pattern list is dropped.
    static std::vector<std::pair<std::wstring, std::wstring>> splitFilter(const std::wstring& define);
};

} // namespace Dialog
