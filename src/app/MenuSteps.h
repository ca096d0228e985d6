// The menus, the unfinished-run check, the layout and the application-begin callbacks; the
// menus reach every pane and service, and the begin callbacks open the first project.
#pragma once

namespace App {

class LifeCycle;
struct ProgramState;

void addMenuSteps(LifeCycle& steps, ProgramState& s);

} // namespace App
