// The GPU device with its state lists and shaders, fonts, sound and drawing resources: the
// windows, the render workers and the effects all draw or play through them.
#pragma once

namespace App {

class LifeCycle;
struct ProgramState;

void addMediaSteps(LifeCycle& steps, ProgramState& s);

} // namespace App
