// A multi-line text; its value text escapes backslashes and line breaks so it fits one line.
#pragma once

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemText : public EffectItem {
public:
    EffectItemText(EffectItemList& items, std::wstring name, std::wstring text);

    // Takes the other's text, or, for an edit record (diffPrefix or diffSuffix set), puts
    // the other's text between this text's first diffPrefix and last diffSuffix characters.
    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    // "\" becomes "\\", every line break (CR LF, CR, LF) the two characters "\n".
    std::string toString() const override;
    // "\\" gives "\", "\n" a line feed; any other backslash stays as it is.
    void fromString(std::string_view text) override;
    // The older format's "text" parameter holds UTF-16 units as hexadecimal, low byte first.
    void fromLmoString(
        std::string_view value, const std::wstring& oldName, const wchar_t* effectName, bool isNumber) override;

    // Turns clones of the text before and after an edit into a compact edit record:
    // both keep only the changed middle part, with the lengths of the common ends.
    static void makeDiff(EffectItemText& before, EffectItemText& after);

    std::wstring text;
    int32_t diffPrefix = 0;
    int32_t diffSuffix = 0;

protected:
    EffectItemText(const EffectItemText&) = default;
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
