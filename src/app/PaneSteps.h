// The panes of the main window: the timeline, the status bar, the setting panes, the previews,
// the lists and the explorers; they show the project, so they come after the edit service.
#pragma once

namespace App {

class LifeCycle;
struct ProgramState;

void addPaneSteps(LifeCycle& steps, ProgramState& s);

} // namespace App
