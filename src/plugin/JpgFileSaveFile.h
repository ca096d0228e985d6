// Plugin::JpgFileSaveFile: the frame at the edit cursor written as one JPEG file.
#pragma once

#include "plugin/OutputFile.h"

namespace Plugin {

class JpgFileSave;

class JpgFileSaveFile : public OutputFile {
public:
    JpgFileSaveFile(std::wstring path, const SceneFormat& scene, std::shared_ptr<OutputFrameSource> source,
        Caches& caches, JpgFileSave& writer);
    bool save() override;

private:
    JpgFileSave& writer_;
};

} // namespace Plugin
