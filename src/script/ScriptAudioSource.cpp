// The installed audio sources of scripts.
#include "script/ScriptAudioSource.h"

namespace Plugin {

// The function-local static is built on first use, so an install made while other statics are
// still being initialised finds it ready.
ScriptAudioSource::Sources& ScriptAudioSource::sources()
{
    static Sources sources;
    return sources;
}

void ScriptAudioSource::install(Mixed mixed, File file)
{
    sources().mixed = std::move(mixed);
    sources().file = std::move(file);
}

ScriptAudioSource::Audio ScriptAudioSource::mixed(Effect::VideoContext& video)
{
    // With no source installed the block is null, and getaudio then returns no values.
    return sources().mixed ? sources().mixed(video) : Audio {};
}

ScriptAudioSource::Audio ScriptAudioSource::file(Effect::VideoContext& video, const std::wstring& path)
{
    return sources().file ? sources().file(video, path) : Audio {};
}

} // namespace Plugin
