// Effect::MediaInformation.
#include "builtin/input/MediaInformation.h"

#include "edit/EditService.h"
#include "foundation/StringHelper.h"

namespace Effect {

namespace {
// Fixed-point text without trailing zeros, whatever the user's locale.
std::wstring shortNumber(double value)
{
    // Six decimals are written first and then trimmed, so 30000/1001 gives 29.970030 and ends as
    // 29.97003, and 44.1 stays 44.1.
    std::string text = System::toNarrow(System::formatString(L"%f", value));
    System::trimTrailingZeros(text);
    return System::toWide(text);
}

// An unknown tag gives an empty text, so the line then shows the bit depth alone, as in 16bit
// instead of PCM16bit.
const wchar_t* sampleForm(int32_t formatTag)
{
    switch (formatTag) {
    case 1:
        return L"PCM";
    case 3:
        return L"PCM(float)";
    default:
        return L"";
    }
}
} // namespace

std::wstring MediaInformation::formatName(uint32_t formatCode)
{
    switch (formatCode) {
    case 10:
        return L"RGBA64bit(HF64)";
    case 11:
        return L"RGBA64bit(PA64)";
    case 13:
        return L"YC48";
    case 87:
        return L"RGB32bit";
    case 88:
        return L"RGB24bit";
    case 107:
        return L"YUY2";
    default:
        return L"";
    }
}

// The length in seconds, or 0 when the rate is missing. For sound, 480000 samples at 48000 give
// 10; for video, 300 frames at 30000/1001 give 300 * 1001 / 30000 = 10.01.
double MediaInformation::mediaLength(const Cache::InputAccess::Info& info, int kind)
{
    if (kind == Cache::InputAccess::kindAudio)
        return info.sampleRate > 0 ? double(info.audioSampleCount) / info.sampleRate : 0;
    return info.rate != 0 ? double(info.frameCount) * info.scale / info.rate : 0;
}

// The total time follows the kind the file was opened as, while the Video and Audio lines follow
// the flags, so either line may be absent. The reader's name comes last, without a line break.
std::wstring MediaInformation::makeText(const std::wstring& path, const Cache::InputAccess::Info& info, int kind)
{
    const bool video = (info.flags & Cache::InputAccess::Info::flagVideo) != 0;
    const bool audio = (info.flags & Cache::InputAccess::Info::flagAudio) != 0;
    std::wstring text = path + L"\nTotalTime: " + System::formatTimeCodeSeconds(mediaLength(info, kind)) + L"\n";
    if (video)
        text += System::formatString(L"Video: %d x %d / %lsfps / %ls\n", info.width, info.height,
            shortNumber(Edit::EditService::getFrameRateValue(int32_t(info.rate), int32_t(info.scale))).c_str(),
            formatName(info.pixelFormat).c_str());
    if (audio)
        text
            += System::formatString(L"Audio: %lskhz / %dch / %ls%dbit\n", shortNumber(info.sampleRate / 1000.0).c_str(),
                info.channels, sampleForm(info.audioFormatTag), info.bitsPerSample);
    return text + L"Plugin: " + info.readerName;
}

} // namespace Effect
