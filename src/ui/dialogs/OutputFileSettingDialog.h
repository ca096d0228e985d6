// The completion sound and the YUV conversion used when files are written. OK writes
// them straight into the live settings.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class OutputFileSettingDialog : public DialogTemplate {
public:
    struct Settings {
        System::Config::String& completeSoundFile; // "OutputCompleteSoundFile" of "Edit"
        System::Config::String& colorSpace; // "OutputYUVColorSpace" of "Direct3D"
        System::Config::Int& colorRange; // "OutputYUVColorRange" of "Direct3D"
    };
    // The open-file dialog for a wave file, starting at a path; nothing when cancelled.
    using ChooseFile = std::function<std::optional<std::wstring>(const std::wstring& start)>;

    // colorSpaces: the output colour spaces' names in table order.
    OutputFileSettingDialog(Settings settings, std::vector<std::wstring> colorSpaces, ChooseFile chooseFile);
    bool build(DialogHost host = {});

    // 0 for an empty or unknown name, else 1 + its place among the colour spaces.
    static int findColorSpaceIndex(const std::vector<std::wstring>& colorSpaces, const std::wstring& name);
    // The output colour spaces of the media back end's table, in table order.
    static std::vector<std::wstring> outputColorSpaces();

private:
    Settings settings_;
    std::vector<std::wstring> colorSpaces_;
    ChooseFile chooseFile_;
};

} // namespace Dialog
