// The event service, the shortcut table, mouse settings and the window service with its main
// window; the events go first because the window service hands them the error boxes.
#pragma once

namespace App {

class LifeCycle;
struct ProgramState;

void addWindowSteps(LifeCycle& steps, ProgramState& s);

// From the main loop's start, a request to end (SIGTERM and the like) closes the main window
// as the user's close does. Before it, while a box of the start-up waits (the warning about
// the graphics device, the recovery question, the trust question of a new plug-in), such a
// request ends the program at once, leaving the work of an earlier run where it is.
void answerRequestsToEnd(ProgramState& s);

} // namespace App
