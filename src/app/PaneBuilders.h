// The panes that are built again when they dock or float: each builder makes its pane and
// sets the pane's recreate to itself.
#pragma once

namespace Dialog {
struct DialogHost;
}

namespace App {

struct ProgramState;

// The timeline pane, built again (docked or floating) when its placement kind changes.
void buildTimeline(ProgramState& s);
void buildLayerSetting(ProgramState& s);
// The text pane, built again (docked or floating) when its placement kind changes.
void buildTextSetting(ProgramState& s);
// The time-control pane, built again (docked or floating) when its placement kind changes.
void buildTimeSetting(ProgramState& s);
// The colour pane, built again (docked or floating) when its placement kind changes.
void buildColorSetting(ProgramState& s);
void buildLogPane(ProgramState& s);
void buildObjectList(ProgramState& s);
void buildSceneList(ProgramState& s);
// Dialogs of the panes open over the main window.
Dialog::DialogHost dialogHost(ProgramState& s);

} // namespace App
