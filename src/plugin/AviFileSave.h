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
    ~AviFileSave() override;

    std::shared_ptr<OutputFile> createOutputFile(const Context& context) override;
    void showSetting() override;
    std::wstring getSettingText() override;
    void onInitialize(const std::string& section, System::IniFile* store) override;

    void setSettingDialog(SettingDialog dialog) { dialog_ = std::move(dialog); }

private:
    std::string section_;
    System::Config::Group group_;
    System::IniFile* store_ = nullptr;
    SettingDialog dialog_;

public:
    System::Config::String videoType { group_, "VideoType", L"RGB24bit" };
    System::Config::String audioType { group_, "AudioType", L"PCM16bit" };
};

} // namespace Plugin
