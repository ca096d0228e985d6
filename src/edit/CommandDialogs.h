// The dialogs the edit commands open before they change anything: a frame-length dialog
// (seconds and frames kept in step, bound to a scene's frame rate) and a one-line text
// dialog. The window toolkit fills it; tests answer it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Edit {

class Scene;

class CommandDialogs {
public:
    // Largest frame count the frame-length dialog offers.
    static constexpr int32_t frameLengthMax = 2000000000;

    virtual ~CommandDialogs() = default;
    // The frame count entered (0 to frameLengthMax), starting at initialFrames; nothing
    // when the user cancelled.
    virtual std::optional<int32_t> askFrameLength(const std::wstring& title, const Scene& scene, int32_t initialFrames)
        = 0;
    // The text entered in a field that starts with text and may be left empty; nothing
    // when the user cancelled.
    virtual std::optional<std::wstring> inputString(const std::wstring& title, const std::wstring& text) = 0;
    // The movement setting dialog: one number field per value, labelled; the values
    // entered, or nothing when the user cancelled.
    virtual std::optional<std::vector<double>> askMovementSettings(
        const std::wstring& title, const std::vector<std::wstring>& labels, const std::vector<double>& values)
        = 0;
    // The alias dialog with its subtitle; name and label start with the texts given and
    // come back with the texts entered. False when the user cancelled.
    virtual bool askAlias(const std::wstring& subtitle, std::wstring& name, std::wstring& label) = 0;
    // Whether the Ctrl key is held down now.
    virtual bool isCtrlKeyDown() const = 0;
};

} // namespace Edit
