// The installed audio sources of scripts.
#include "script/ScriptAudioSource.h"

namespace Plugin {

namespace {
struct Sources {
    ScriptAudioSource::Mixed mixed;
    ScriptAudioSource::File file;
};

Sources& installed()
{
    static Sources sources;
    return sources;
}
} // namespace

void ScriptAudioSource::install(Mixed mixed, File file)
{
    installed().mixed = std::move(mixed);
    installed().file = std::move(file);
}

ScriptAudioSource::Audio ScriptAudioSource::mixed(Effect::VideoContext& video)
{
    return installed().mixed ? installed().mixed(video) : Audio {};
}

ScriptAudioSource::Audio ScriptAudioSource::file(Effect::VideoContext& video, const std::wstring& path)
{
    return installed().file ? installed().file(video, path) : Audio {};
}

} // namespace Plugin
