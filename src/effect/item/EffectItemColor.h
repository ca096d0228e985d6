// A colour of three bytes, which code 14 may also leave unspecified.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "effect/item/EffectItem.h"

namespace Effect {

struct RenderContext;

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

    // Red, green and blue in 0..1, alpha 1.
    std::array<float, 4> getColor() const;
    // The same at render time: while the object's expanded colour settings are active,
    // the colour they give this item.
    std::array<float, 4> getColor(const RenderContext& section) const;

    // The built-in effects' expanded colour settings: the bytes (red, green, blue) they give
    // an item at a frame, or none while they are not active for the object.
    using ExpandedColorResolver = std::function<std::optional<std::array<uint8_t, 3>>(
        const EffectItemColor& item, const RenderContext& section)>;
    static void setExpandedColorResolver(ExpandedColorResolver resolver);

    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t unspecified;

protected:
    EffectItemColor(const EffectItemColor&) = default;
    std::optional<ItemControlKind> controlKind() const override;

private:
    void readHex(std::string_view text);
};

} // namespace Effect
