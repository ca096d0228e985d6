// Effect::MediaInformation: the description of an opened media file that the file
// control's information command shows as a tooltip.
#pragma once

#include <string>

#include "render/InputAccess.h"

namespace Effect {

class MediaInformation {
public:
    // The path and length (of the media kind the file was opened as), the picture's
    // size, rate and format, the sound's rate, channels and sample form, and the
    // reader's name, one per line.
    static std::wstring makeText(const std::wstring& path, const Cache::InputAccess::Info& info, int kind);
    // The name the text gives a picture format code; empty for codes it does not name.
    static std::wstring formatName(uint32_t formatCode);
    // Length in seconds of the media as the input reads it (video frames or audio samples).
    static double mediaLength(const Cache::InputAccess::Info& info, int kind);
};

} // namespace Effect
