// Edit::CameraText: the scene camera's text in the scene section ("display.camera"): empty
// for the default camera, else eye x, y, z and target x, y, z with six decimals, joined
// by commas. Both directions use the C conventions whatever the user's locale.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Edit {

class CameraText {
public:
    // The camera record: eye, target and up (four floats each), roll, focal distance.
    using Record = std::array<float, 14>;
    static constexpr Record defaultRecord { 0, 0, -1024, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1024 };

    static std::string write(const Record& camera);
    // Empty text gives the default eye and target. Six finite numbers replace the eye and
    // the target. Anything else is refused: one WARN line, and the default eye and target.
    // Returns whether the text was taken as it is.
    static bool read(std::string_view text, Record& camera);
};

} // namespace Edit
