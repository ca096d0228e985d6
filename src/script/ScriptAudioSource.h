// Plugin::ScriptAudioSource: where getaudio takes its samples. The audio render worker and
// the audio cache are made by the program entry, which installs its sources here.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Effect {
struct VideoContext;
}
namespace Media {
class AudioBlockBuffer;
}

namespace Plugin {

class ScriptAudioSource {
public:
    // Samples and the scene's audio rate; an empty block when there is no audio.
    struct Audio {
        std::shared_ptr<Media::AudioBlockBuffer> block;
        int rate = 0;
    };
    // The scene's mixed audio of the frame the context renders; blocks until the audio
    // render worker has it. Called with the script lock let go.
    using Mixed = std::function<Audio(Effect::VideoContext& video)>;
    // A file's samples for the frame's sample range, read at speed 1.
    using File = std::function<Audio(Effect::VideoContext& video, const std::wstring& path)>;

    static void install(Mixed mixed, File file);
    static Audio mixed(Effect::VideoContext& video);
    static Audio file(Effect::VideoContext& video, const std::wstring& path);

private:
    // The pair installed, one for the process.
    struct Sources {
        Mixed mixed;
        File file;
    };
    static Sources& sources();

    friend struct ScriptAudioSourceProbe; // tests read whether the start installed both sources
};

} // namespace Plugin
