// Plugin::ScriptHostHooks: connects the effects below the script host to it while it
// lives: the script control's engine and the text object's "<?...?>" blocks. Both run
// text from the project file, so both run in the restricted state. The program entry
// makes one after registering the engines, before the effects are made.
#pragma once

namespace Plugin {

class ScriptService;

class ScriptHostHooks {
public:
    explicit ScriptHostHooks(const ScriptService& service);
    ~ScriptHostHooks();
    ScriptHostHooks(const ScriptHostHooks&) = delete;
    ScriptHostHooks& operator=(const ScriptHostHooks&) = delete;
};

} // namespace Plugin
