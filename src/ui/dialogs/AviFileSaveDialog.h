// The pixel and sample formats of the built-in AVI writer.
#pragma once

#include <string>
#include <vector>

#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class AviFileSaveDialog : public DialogTemplate {
public:
    AviFileSaveDialog();
    // The lists start at their first entry and then at the current type; on OK the
    // chosen entries are written back (true), on Cancel nothing changes.
    bool build(const std::vector<std::wstring>& videoEntries, std::wstring& video,
        const std::vector<std::wstring>& audioEntries, std::wstring& audio, DialogHost host = {});
};

} // namespace Dialog
