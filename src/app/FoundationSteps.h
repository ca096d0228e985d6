// The first steps: the desktop application and its metrics, settings, logging, the fault
// handler, translation and the module service; everything after reads settings and logs, so
// these go first.
#pragma once

namespace App {

class LifeCycle;
struct ProgramState;

void addFoundationSteps(LifeCycle& steps, ProgramState& s);

} // namespace App
