// The row of a colour item: the name (a press opens the preset colours; its icon opens
// the colour pane), the hex field, the screen pick button, the swatch and the colour in
// decimal. Typing in the hex field is one undo step from the first key to leaving it.
#pragma once

#include <memory>
#include <string>

#include "effect/item/EffectItemColor.h"
#include "ui/settings/EffectItemControl.h"

namespace Media {
struct RGB8;
}

namespace Window {
class BaseMenu;
}

namespace Control {
class BitmapButtonControl;
class ButtonInputControl;
class TextIconButtonControl;
}

namespace Component {

class EffectItemColorControl : public EffectItemControl<Effect::EffectItemColor> {
public:
    // The whole text the hex field takes: six letters or digits, or nothing.
    static constexpr const wchar_t* hexPattern = L"^([0-9a-zA-Z]{6}|)$";
    static constexpr const wchar_t* hexCharacters = L"[0-9a-zA-Z]";

    EffectItemColorControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemColorControl() override;

    void updateValue() override;
    void procMove() override;
    void paintValue(Window::Painter& painter) override;
    void paintControls() override;
    void procColorPick(const Window::PickedColor* colour) override;

    // Writes a chosen colour as one undoable edit (copied to the other selected objects);
    // null only reloads the display.
    void commitColor(const Media::RGB8* colour);
    // Makes the row the target of the next click on the screen.
    void startPick();
    // The preset colours, each committing its colour when chosen.
    void fillPresetMenu(Window::BaseMenu& menu);

    // The hex field's text for an item: "rrggbb", or empty while unspecified.
    static std::wstring hexText(const Effect::EffectItemColor& item);
    // The decimal text beside the swatch.
    static std::wstring decimalText(const Effect::EffectItemColor& item, bool picking);
    // The grey of the swatch outline: it keeps the outline visible on any colour.
    static float outlineGrey(uint8_t red, uint8_t green, uint8_t blue);
    Window::MouseRect swatchRect() const;

    bool picking = false;
    std::unique_ptr<Control::TextIconButtonControl> label;
    std::unique_ptr<Control::ButtonInputControl> input;
    std::unique_ptr<Control::BitmapButtonControl> pickButton;
    std::wstring valueText;

private:
    void beginTyping();
    void typed(const std::wstring& text);
    void endTyping();
    // Opens a section with the flags every colour change sets.
    void setColorFlags(Edit::UpdateSection& section) const;
};

} // namespace Component
