// What the click-selection operations of the edit service read and set of the window
// toolkit's mouse service: modifier, drag, capture and double-click states and the one
// key-hold target that is told when its key is released.
#pragma once

#include <cstdint>

namespace Edit {

class MouseInput {
public:
    // Key of a hold: the Ctrl key, or held until the mouse capture ends.
    static constexpr uint32_t keyControl = 17;
    static constexpr uint32_t untilCaptureEnds = 0x10000;

    virtual ~MouseInput() = default;
    virtual bool isControlHeld() const = 0;
    virtual bool isDoubleClick() const = 0;
    virtual bool isDragging() const = 0;
    virtual bool hasCapture() const = 0;
    // The key of the current hold, 0 when no control holds one.
    virtual uint32_t keyHoldKey() const = 0;
    // Makes control (the toolkit's own control, opaque here) the key-hold target.
    virtual void setKeyHoldTarget(void* control, uint32_t key) = 0;
};

} // namespace Edit
