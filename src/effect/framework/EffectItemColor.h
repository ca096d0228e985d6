// A colour of three bytes, which code 14 may also leave unspecified.
#pragma once

#include <array>

#include "effect/framework/EffectItem.h"

namespace Effect {

class EffectItemColor : public EffectItem {
public:
    // type: typeColor, or typeColorOptional for a colour that may be left unspecified.
    EffectItemColor(EffectItemList& items, std::wstring name, uint8_t red, uint8_t green, uint8_t blue,
        bool unspecified = false, uint8_t type = typeColor);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    // "rrggbb" in lower case; the empty text while unspecified.
    std::string toString() const override;
    // The empty text makes it unspecified; otherwise six hexadecimal digits, blanks around
    // ignored. Anything else throws and keeps the colour.
    void fromString(std::string_view text) override;
    // A decimal number 0xRRGGBB from a script, else as fromString.
    void fromNumberString(std::string_view text) override;
    // The older format: "no_…" switches, "color_yc…" Y/Cb/Cr values, else hexadecimal.
    void fromLmoString(
        std::string_view value, const std::wstring& oldName, const wchar_t* effectName, bool isNumber) override;
    std::shared_ptr<ItemControl> createControl(
        ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect) override;

    // Red, green and blue in 0..1, alpha 1.
    std::array<float, 4> getColor() const;

    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t unspecified;

protected:
    EffectItemColor(const EffectItemColor&) = default;

private:
    void readHex(std::string_view text);
};

} // namespace Effect
