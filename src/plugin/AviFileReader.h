// The built-in reader of AVI 1.0 and OpenDML files: an index of every frame and audio
// chunk built once, then frames and one-second audio blocks read at random.
#pragma once

#include <memory>
#include <string>

#include "plugin/InputFile.h"
#include "plugin/InputPlugin.h"

namespace Plugin {

class AviFileReader : public InputPlugin {
public:
    AviFileReader();

    // The opened file, or empty when it has no usable stream or cannot be parsed (the
    // reason is logged). The track is ignored.
    std::shared_ptr<InputFile> open(const std::wstring& path, uint32_t track) override;
};

} // namespace Plugin
