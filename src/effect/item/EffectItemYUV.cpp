// YUV colour settings item.
#include "effect/item/EffectItemYUV.h"

#include "effect/item/ItemText.h"
#include "foundation/StringHelper.h"
#include "media/YUVformat.h"

namespace Effect {

// Stores a colour space and a range as two numbers but writes the space by its name, so the value
// text does not depend on the order of the tables. colorSpace counts from 1 because 0 means
// automatic, hence the shift by one wherever a table position is used.
EffectItemYUV::EffectItemYUV(EffectItemList& items, std::wstring name)
    : EffectItem(items, typeYUV, std::move(name))
{
}

void EffectItemYUV::copyValue(const EffectItem& other)
{
    const auto& source = other.to<EffectItemYUV>();
    colorSpace = source.colorSpace;
    range = source.range;
}

bool EffectItemYUV::equals(const EffectItem& other) const
{
    const auto& source = other.to<EffectItemYUV>();
    return colorSpace == source.colorSpace && range == source.range;
}

std::unique_ptr<EffectItem> EffectItemYUV::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemYUV(*this));
}

std::string EffectItemYUV::toString() const
{
    std::string text;
    if (colorSpace != 0) {
        const auto& tables = Media::YUVformat::yuvToRgbTables();
        // A negative number or one beyond the last table gets the automatic name instead of an
        // access outside the list.
        if (colorSpace > 0 && static_cast<size_t>(colorSpace) <= tables.size())
            text = System::toNarrow(tables[colorSpace - 1].name);
        else
            text = System::toNarrow(L"自動");
    }
    // The comma is written even when no name precedes it: space 0 with range 1 gives ",1".
    if (range != 0)
        text += "," + ItemText::formatDecimal(range);
    return text;
}

void EffectItemYUV::fromString(std::string_view text)
{
    // Both fields are reset first, so a part that the text lacks ends up as 0 and not as the
    // earlier value.
    colorSpace = 0;
    range = 0;
    if (text.empty())
        return;
    size_t comma = text.find(',');
    // Without a comma the position is npos, and substr then takes the whole text as the name.
    std::wstring name = System::toWide(text.substr(0, comma));
    const auto& names = Media::YUVformat::yuvToRgbNames();
    auto found = names.find(name);
    // An unknown name leaves the space automatic; a known one at position 0 becomes 1.
    if (found != names.end())
        colorSpace = found->second + 1;
    if (comma != std::string_view::npos) {
        // A malformed range is ignored: what was read so far stays.
        int32_t value = 0;
        if (ItemText::tryParseDecimal(text.substr(comma + 1), value))
            range = value;
    }
}

} // namespace Effect
