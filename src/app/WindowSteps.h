// The event service, the shortcut table, mouse settings and the window service with its main
// window; the events go first because the window service hands them the error boxes.
#pragma once

namespace App {

class LifeCycle;
struct ProgramState;

void addWindowSteps(LifeCycle& steps, ProgramState& s);

} // namespace App
