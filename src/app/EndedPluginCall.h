// App::EndedPluginCall: a plug-in call that hung was ended, its work saved first. The work
// taken back keeps the frame of the hang, so the next start would make the same call again
// a moment after loading it and hang once more, and so on at every start. The copy of the
// process that saves the work therefore notes the call in a file beside the recover file;
// the next start takes the note up (and removes it): the recovery question names the
// plug-in and the call, and that run leaves the plug-in's file out. The start after loads it
// again.
#pragma once

#include <optional>
#include <string>

namespace App {

class EndedPluginCall {
public:
    // Where the note lies; set at start-up, before any fault can want it.
    static void setNoteFile(std::wstring path);
    // The fault handler's recovery: saves the work, then notes the call when one was ended
    // because it hung. Runs in the copy of the process.
    static void recoverAndNote();
    // The note the last run left, removed from disk; none when there is none.
    static std::optional<EndedPluginCall> take();

    // The plug-in's file is this one.
    bool isModule(const std::wstring& path) const;
    // The plug-in as the user knows it: its text, with its file's name.
    std::wstring pluginName() const;

    std::wstring call; // the call's label, as the fault report gives it
    std::wstring plugin; // the plug-in's text
    std::wstring module; // the plug-in's file
};

} // namespace App
