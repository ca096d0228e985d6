// A colour typed as six hex digits ("rrggbb") with a swatch beside the box that shows
// it; an empty box is no colour (alpha 0), drawn as a crossed-out grey swatch.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "window/dialog/DialogItem.h"

class QLineEdit;

namespace Dialog {

class DialogItemColor : public DialogItem {
public:
    using Color = std::array<float, 4>; // red, green, blue, alpha, each 0..1

    DialogItemColor(const std::wstring& label, const Color& color);

    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override;
    void update() override;

    // The box's text for a colour: "%02x%02x%02x" when its alpha is above 0, else "".
    static std::wstring format(const Color& color);
    // The colour of a box's text: "" no colour, six hex digits that colour; anything
    // else none (refused).
    static std::optional<Color> parse(const std::wstring& text);

    // The colour the swatch shows: what the box holds now, or no colour while it does
    // not read as one.
    Color shown() const { return shown_; }

    Color color;

private:
    QLineEdit* edit_ = nullptr;
    QWidget* swatch_ = nullptr;
    Color shown_ {};
};

} // namespace Dialog
