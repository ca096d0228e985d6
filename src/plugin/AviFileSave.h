// Plugin::AviFileSave: the built-in writer of uncompressed AVI files and its settings.
#pragma once

#include <functional>
#include <string>

#include "foundation/Config.h"
#include "plugin/OutputPlugin.h"

namespace Plugin {

class AviFileSave : public OutputPlugin {
public:
    // The settings dialog until the shell fills it: the lists' entries and current
    // choices in, the chosen ones out; false when cancelled.
    using SettingDialog = std::function<bool(const std::vector<std::wstring>& videoEntries, std::wstring& video,
        const std::vector<std::wstring>& audioEntries, std::wstring& audio)>;

    AviFileSave();

    std::shared_ptr<OutputFile> createOutputFile(const Context& context) override;
    void showSetting() override;
    std::wstring getSettingText() override;

    void setSettingDialog(SettingDialog dialog) { dialog_ = std::move(dialog); }

    System::Config::String videoType { settings(), "VideoType", L"RGB24bit" };
    System::Config::String audioType { settings(), "AudioType", L"PCM16bit" };

private:
    SettingDialog dialog_;
};

} // namespace Plugin
