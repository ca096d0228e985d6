// The AVI reader's registration and open.
#include "plugin/AviFileReader.h"

#include "plugin/AviFileInput.h"

using namespace std::string_literals;

namespace Plugin {

// Registers the reader for video and audio and opens files through AviFileInput, returning empty
// when neither stream flag is set. The filter's s suffix keeps the text behind its embedded null.
AviFileReader::AviFileReader()
    : InputPlugin(L"AVI/AVI2 File Reader", L"AviFile (*.avi)\0*.avi\0"s, L"", flagVideo | flagAudio)
{
}

std::shared_ptr<InputFile> AviFileReader::open(const std::wstring& path, uint32_t)
{
    auto file = std::make_shared<AviFileInput>();
    if (!openNotingRefusal([&] { file->open(path); }))
        return nullptr;
    return file->flags & (InputFile::flagVideo | InputFile::flagAudio) ? file : nullptr;
}

} // namespace Plugin
