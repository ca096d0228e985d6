// The XY grid of the current scene: cell width and height and the free axes. OK changes
// the scene and makes the values the defaults of new scenes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Edit {
class EditService;
}

namespace Dialog {

class GridDialog : public DialogTemplate {
public:
    // The defaults of new scenes (effect.conf group "Edit" of the settings service).
    struct Defaults {
        System::Config::Int& gridWidth;
        System::Config::Int& gridHeight;
        System::Config::String& gridX;
        System::Config::String& gridY;
    };

    GridDialog(Edit::EditService& edit, Defaults defaults);
    bool build(DialogHost host = {});

    // Comma-separated integers; reading stops at the first part that is not one.
    static std::vector<int32_t> parseIntList(const std::wstring& text);
    static std::wstring formatIntList(const std::vector<int32_t>& list);

private:
    Edit::EditService& edit_;
    Defaults defaults_;
};

} // namespace Dialog
