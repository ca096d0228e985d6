// The timeline zoom of a scene: pixels per 10000 frames, with the pane's change callback.
#pragma once

#include <cstdint>
#include <functional>

namespace Edit {

struct FrameZoom {
    int32_t value = 10000;
    std::function<void(int32_t value)> onChange;

    void set(int32_t zoom)
    {
        value = zoom;
        if (onChange)
            onChange(zoom);
    }
};

} // namespace Edit
