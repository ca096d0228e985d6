// What the start-up tests read of the sources obj.getaudio takes its samples from.
#pragma once

#include "script/ScriptAudioSource.h"

namespace Plugin {

struct ScriptAudioSourceProbe {
    // Both the scene's mix and the file reader are installed.
    static bool installed()
    {
        const auto& sources = ScriptAudioSource::sources();
        return sources.mixed && sources.file;
    }
};

} // namespace Plugin
