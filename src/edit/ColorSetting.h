// The colour pane's two colours (the current one and the one before it) as undo records
// reach them. The pane lives above the edit model: it hands its recorder a small holder
// implementing this access.
#pragma once

#include <array>

namespace Component {

class ColorSetting {
public:
    // Current red, green, blue, alpha, then the previous colour's four values.
    using Colors = std::array<float, 8>;

    virtual ~ColorSetting() = default;
    virtual Colors getColors() const = 0;
    virtual void setColors(const Colors& colors) = 0;
};

} // namespace Component
