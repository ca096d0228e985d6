// Plugin::PngFileSave: the writer of the frame at the edit cursor as one PNG file.
#pragma once

#include <functional>

#include "plugin/OutputPlugin.h"

namespace Plugin {

class PngFileSave : public OutputPlugin {
public:
    // The popup menu until the shell fills it: entry texts and the checked one in, the
    // chosen index out (-1 when none was chosen).
    using Menu = std::function<int(const std::vector<std::wstring>& entries, int checked)>;

    PngFileSave();
    std::shared_ptr<OutputFile> createOutputFile(const Context& context) override;
    void showSetting() override;
    std::wstring getSettingText() override;
    void setMenu(Menu menu) { menu_ = std::move(menu); }

    System::Config::Int transparent { settings(), "transparent", 1 };

private:
    Menu menu_;
};

} // namespace Plugin
