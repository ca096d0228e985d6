// Plugin::ScriptExportState: whether a file export is running (getinfo "saving"). The
// output service, above this library, sets it; scripts read it on the render threads.
#pragma once

namespace Plugin {

class ScriptExportState {
public:
    static void setSaving(bool saving);
    static bool saving();
};

} // namespace Plugin
