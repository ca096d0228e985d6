// Plugin::ScriptWait: a run that waits for another thread lets go of the script lock for
// the wait (that thread may need the lock to run a script of its own, as the audio render
// worker or a scene render does) and is the current run again afterwards, although runs
// on other threads made theirs current meanwhile.
#pragma once

#include "script/ScriptLock.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptService.h"

namespace Plugin {

class ScriptWait {
public:
    ScriptWait()
        : instance_(ScriptPluginInstance::current())
        , module_(ScriptPluginInstance::currentModule())
        , release_(ScriptService::scriptLock())
    {
    }
    ScriptWait(const ScriptWait&) = delete;
    ScriptWait& operator=(const ScriptWait&) = delete;
    ~ScriptWait() = default;

private:
    // Declared first, so that it goes last: the run is made current again only once the
    // lock is held again.
    class Resume {
    public:
        Resume(ScriptPluginInstance* instance, LuaModule* module)
            : instance_(instance)
            , module_(module)
        {
        }
        Resume(const Resume&) = delete;
        Resume& operator=(const Resume&) = delete;
        ~Resume() { ScriptPluginInstance::resumeCurrent(instance_, module_); }

    private:
        ScriptPluginInstance* instance_;
        LuaModule* module_;
    };

    ScriptPluginInstance* instance_;
    LuaModule* module_;
    Resume resume_ { instance_, module_ };
    ScriptLock::Release release_;
};

} // namespace Plugin
