// Asks for a length or a time either in seconds or in frames, the two fields kept in
// step through the scene's frame rate. The frame count is the answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class DialogItemInteger;
class DialogItemNumber;

class FrameLengthDialog : public DialogTemplate {
public:
    static constexpr int32_t frameMax = 2000000000;

    // rate / scale: frames per second of the scene.
    FrameLengthDialog(const std::wstring& title, int32_t rate, int32_t scale, int32_t initialFrames = 0);

    // Runs it; the frames entered, or nothing when cancelled.
    std::optional<int32_t> ask(QWidget* owner = nullptr, Window::WindowService* service = nullptr);

    // The other field's text for a changed one; empty when the text is no number.
    static std::wstring framesForSeconds(const std::wstring& seconds, int32_t rate, int32_t scale);
    static std::wstring secondsForFrames(const std::wstring& frames, int32_t rate, int32_t scale);

    void afterLayout() override;

    DialogItemNumber* seconds;
    DialogItemInteger* frames;

private:
    void synchronise();

    int32_t rate_;
    int32_t scale_;
    std::wstring lastSeconds_;
    std::wstring lastFrames_;
};

} // namespace Dialog
