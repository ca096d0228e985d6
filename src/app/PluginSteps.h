// The input and output services, the shell dialogs, the script engines and the plug-ins; the
// plug-in folders are read only after the dialogs exist, since an untrusted plug-in is asked about.
#pragma once

namespace App {

class LifeCycle;
struct ProgramState;

void addPluginSteps(LifeCycle& steps, ProgramState& s);

} // namespace App
