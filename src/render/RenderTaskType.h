// Render::RenderTaskType: the kind of a frame request, which is also its queue key on the
// walking thread.
#pragma once

namespace Render {

enum class RenderTaskType : int {
    mainPreview = 1, // still frame of the main preview, with anchors
    scenePreview = 2, // still frame of the scene preview
    mainPlay = 3, // playback frame of the main preview
    scenePlay = 4, // playback frame of the scene preview
    other = 5, // frame commands and file output; never cancelled or skipped
};

} // namespace Render
