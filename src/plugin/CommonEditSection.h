// The edit section a general plug-in's callback receives: the 26 functions through which
// it reads and changes the current scene inside one update section. Objects reach the
// plug-in as the addresses of Edit::Object; every function first looks the address up in
// the current scene, so a stale or made-up reference is refused without being touched.
#pragma once

#include <string>

#include "plugin/sdk/general.h"

namespace Edit {
class Scene;
class UpdateSection;
} // namespace Edit

namespace Plugin {

class CommonEditSection {
public:
    // The record with its functions and the state block it points to.
    static EDIT_SECTION table(EDIT_STATE_INFO* info);
    // Makes section the one the functions act on and fills info from its scene. module
    // names the calling plug-in in log lines.
    static void bind(Edit::UpdateSection& section, EDIT_STATE_INFO& info, const std::wstring& module);
    // After the callback: the functions refuse until the next bind.
    static void unbind();
    // The snapshot of a scene (zeros but for the selection without one).
    static void fillState(EDIT_STATE_INFO& info, const Edit::Scene* scene);
};

} // namespace Plugin
