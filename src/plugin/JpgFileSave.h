// Plugin::JpgFileSave: the writer of the frame at the edit cursor as one JPEG file.
#pragma once

#include <functional>

#include "plugin/OutputPlugin.h"

namespace Plugin {

class JpgFileSave : public OutputPlugin {
public:
    // The integer dialog until the shell fills it: label, value and range in, the new
    // value out; false when cancelled.
    using IntegerDialog = std::function<bool(const std::wstring& label, int& value, int minimum, int maximum)>;

    JpgFileSave();
    std::shared_ptr<OutputFile> createOutputFile(const Context& context) override;
    void showSetting() override;
    std::wstring getSettingText() override;
    void setDialog(IntegerDialog dialog) { dialog_ = std::move(dialog); }

    System::Config::Int quality { settings(), "quality", 90 };

private:
    IntegerDialog dialog_;
};

} // namespace Plugin
