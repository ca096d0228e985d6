// The AVI writer: creation of its exports and its two settings.
#include "plugin/AviFileSave.h"

#include <algorithm>

#include "plugin/AviFileSaveFile.h"

namespace Plugin {

AviFileSave::AviFileSave()
    : OutputPlugin(L"AVIファイル出力", L"AVI File (*.avi)", L"*.avi", flagVideo | flagAudio | flagSetting)
{
}

std::shared_ptr<OutputFile> AviFileSave::createOutputFile(const Context& context)
{
    return createForPath<AviFileSaveFile>(context, videoType.get(), audioType.get());
}

void AviFileSave::showSetting()
{
    // The 64-bit types are taken from the settings file only, never offered here.
    const std::vector<std::wstring> videoEntries { L"RGB24bit", L"RGBA32bit", L"YUY2" };
    const std::vector<std::wstring> audioEntries { L"PCM16bit", L"PCM(float)32bit" };
    auto preselect = [](const std::vector<std::wstring>& entries, const std::wstring& value) {
        return std::find(entries.begin(), entries.end(), value) != entries.end() ? value : entries.front();
    };
    std::wstring video = preselect(videoEntries, videoType.get());
    std::wstring audio = preselect(audioEntries, audioType.get());
    if (dialog_ && dialog_(videoEntries, video, audioEntries, audio)) {
        videoType = video;
        audioType = audio;
    }
}

std::wstring AviFileSave::getSettingText() { return L"Video: " + videoType.get() + L" / Audio: " + audioType.get(); }

} // namespace Plugin
