// YUV colour settings item.
#include "effect/framework/EffectItemYUV.h"

#include <algorithm>
#include <mutex>

#include "effect/framework/ItemText.h"
#include "foundation/StringHelper.h"

namespace Effect {

namespace {
    // Keeps a colour space and a range, and converts them to and from the text "name,range". The
    // colour space is a position in a list of names supplied by an installed source, counted from
    // 1, with 0 for none chosen. Since the text holds the name and not the number, a saved setting
    // survives a reordered list. This mutex guards the source.
    std::mutex sourceMutex;
    EffectItemYUV::NameSource& nameSource()
    {
        static EffectItemYUV::NameSource source;
        return source;
    }
    std::vector<std::wstring> colorSpaceNames()
    {
        EffectItemYUV::NameSource source;
        {
            std::lock_guard lock(sourceMutex);
            // Only the copy is made under the lock; the source runs after it is released, so it
            // may take its time or install another one.
            source = nameSource();
        }
        return source ? source() : std::vector<std::wstring>();
    }
} // namespace

EffectItemYUV::EffectItemYUV(EffectItemList& items, std::wstring name)
    : EffectItem(items, typeYUV, std::move(name))
{
}

void EffectItemYUV::setColorSpaceNames(NameSource source)
{
    std::lock_guard lock(sourceMutex);
    nameSource() = std::move(source);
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
        std::vector<std::wstring> names = colorSpaceNames();
        // With the names A and B, colour space 2 and range 1 give "B,1"; colour space 0 gives
        // ",1", and both 0 give the empty text. A number beyond the list is written as 自動.
        if (colorSpace > 0 && static_cast<size_t>(colorSpace) <= names.size())
            text = System::toNarrow(names[colorSpace - 1]);
        else
            text = System::toNarrow(L"自動");
    }
    if (range != 0)
        text += "," + ItemText::formatDecimal(range);
    return text;
}

void EffectItemYUV::fromString(std::string_view text)
{
    // Both values are reset first, so the empty text means the defaults and an unknown name leaves
    // colour space 0 instead of the old one.
    colorSpace = 0;
    range = 0;
    if (text.empty())
        return;
    size_t comma = text.find(',');
    // Without a comma, find() returns npos and substr takes the whole text as the name.
    std::wstring name = System::toWide(text.substr(0, comma));
    std::vector<std::wstring> names = colorSpaceNames();
    auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end())
        colorSpace = static_cast<int32_t>(found - names.begin()) + 1;
    if (comma != std::string_view::npos) {
        // A malformed range is ignored: what was read so far stays.
        int32_t value = 0;
        if (ItemText::tryParseDecimal(text.substr(comma + 1), value))
            range = value;
    }
}

} // namespace Effect
