// Plugin::PngFileSaveFile: the frame at the edit cursor written as one PNG file.
#pragma once

#include "plugin/OutputFile.h"

namespace Plugin {

class PngFileSave;

class PngFileSaveFile : public OutputFile {
public:
    PngFileSaveFile(std::wstring path, const SceneFormat& scene, std::shared_ptr<OutputFrameSource> source,
        Caches& caches, PngFileSave& writer);
    bool save() override;

private:
    PngFileSave& writer_;
};

} // namespace Plugin
