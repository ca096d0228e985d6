// One event of the preview on an anchor (drag, select, click, key command) as the
// anchor-bearing effects read it, with the pane's replies they may call.
#pragma once

#include <array>
#include <functional>

#include "effect/anchor/AnchorItem.h"

namespace Effect {
struct ObjectFrames;
}

namespace Anchor {

class AnchorSink;

struct AnchorEvent {
    static constexpr int kindDrag = 1;
    static constexpr int kindSelect = 2;
    static constexpr int kindSectionClick = 3;
    static constexpr int kindCommand = 5;

    int kind = 0;
    const Effect::ObjectFrames* object = nullptr; // the object owning the effect
    const void* objectId = nullptr; // the same object as the snap points name it
    AnchorItem* anchor = nullptr; // the held anchor (its stored matrices and points)
    AnchorSink* list = nullptr; // the anchor list it came from
    float cursorX = 0; // pixels
    float cursorY = 0;
    // The mouse movement of a drag step in pixels, and the keys held.
    int dx = 0;
    int dy = 0;
    bool shift = false;
    bool control = false;
    int command = 0; // numeric-keypad key code for kind 5
    float sceneWidth = 0; // the scene's frame size in pixels
    float sceneHeight = 0;
    // Whether an object (as named by the snap points) is selected.
    std::function<bool(const void* object)> isSelected;
    // Replies of the panes: show the section of a frame in the setting pane, move the
    // edit cursor to a frame, toggle the clipping-object view of the render service.
    std::function<void(int frame)> showSectionAt;
    std::function<void(int frame)> moveCursorTo;
    std::function<void()> toggleClippingView;
    // The camera control's replies: toggle the free view of the render service, and the
    // current scene's own camera record (eye, target, up, roll, focal), none without a scene.
    std::function<void()> toggleCameraView;
    std::function<std::array<float, 14>*()> sceneCamera;
};

} // namespace Anchor
