// The undo and edit services and the render workers and player over them; editing needs the
// effects, and rendering needs the project the edit service holds.
#pragma once

namespace App {

class LifeCycle;
struct ProgramState;

void addEditSteps(LifeCycle& steps, ProgramState& s);

} // namespace App
