// The caches, the drawing choice lists and the effect service with the scripts and filter
// plug-ins registered as effects; they need the input service and the script engines.
#pragma once

namespace App {

class LifeCycle;
struct ProgramState;

void addEffectSteps(LifeCycle& steps, ProgramState& s);

} // namespace App
