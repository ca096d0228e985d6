// Plugin::ExternalOutputFile: one export run by an output plug-in, which pulls frames,
// audio and the abort flag through the host callbacks of OUTPUT_INFO.
#pragma once

#include "plugin/OutputFile.h"

namespace Plugin {

class ExternalOutputPlugin;

class ExternalOutputFile : public OutputFile {
public:
    ExternalOutputFile(std::wstring path, const SceneFormat& scene, std::shared_ptr<OutputFrameSource> source,
        Caches& caches, ExternalOutputPlugin& writer);

    // Calls the plug-in's output function on the export worker. A plug-in that reports
    // failure, or whose code throws, ends the export with an error the service shows.
    bool save() override;

    // The callbacks; they act on the export whose output function runs.
    static void* getVideo(int32_t frame, uint32_t format);
    static void* getAudio(int32_t start, int32_t length, int32_t* read, uint32_t format);
    static bool isAbort();
    static void setProgress(int32_t done, int32_t total);
    static void setBufferSize(int32_t videoSize, int32_t audioSize);

private:
    ExternalOutputPlugin& writer_;
};

} // namespace Plugin
