// Plugin::SequentialFileSave: the writer of the export range as numbered PNG or JPEG files.
#pragma once

#include <functional>

#include "plugin/OutputPlugin.h"

namespace Plugin {

class SequentialFileSave : public OutputPlugin {
public:
    // The settings dialog until the shell fills it: transparency (0/1) and quality in,
    // the new values out; false when cancelled.
    using SettingDialog = std::function<bool(int& transparent, int& quality)>;

    SequentialFileSave();
    // Asks for a name until one has a usable extension and overwrites nothing the user
    // did not agree to; empty when the dialog is cancelled.
    std::shared_ptr<OutputFile> createOutputFile(const Context& context) override;
    void showSetting() override;
    std::wstring getSettingText() override;
    void setDialog(SettingDialog dialog) { dialog_ = std::move(dialog); }

    System::Config::Int transparent { settings(), "transparent", 1 };
    System::Config::Int quality { settings(), "quality", 90 };

private:
    SettingDialog dialog_;
};

} // namespace Plugin
