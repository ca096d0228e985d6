// Raw data block item.
#include "effect/item/EffectItemData.h"

#include "effect/item/ItemText.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/TextScan.h"

namespace Effect {

// Keeps a block of bytes whose size is set at construction and writes it as two hexadecimal digits
// per byte. Reading text fills the existing block and never resizes it, so the text must match its
// size.
EffectItemData::EffectItemData(EffectItemList& items, std::wstring name, size_t size, const uint8_t* initial)
    : EffectItem(items, typeData, std::move(name))
{
    // Checked before anything is allocated or read from initial, which must hold at least size
    // bytes.
    if (size > maxSize)
        throw System::Exception("Effect::EffectItemData::EffectItemData", "invalid data size");
    if (initial)
        bytes.assign(initial, initial + size);
    else
        bytes.assign(size, 0);
}

// Takes over the other block's size as well as its content.
void EffectItemData::copyValue(const EffectItem& other) { bytes = other.to<EffectItemData>().bytes; }

bool EffectItemData::equals(const EffectItem& other) const { return bytes == other.to<EffectItemData>().bytes; }

std::unique_ptr<EffectItem> EffectItemData::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemData(*this));
}

std::string EffectItemData::toString() const
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes)
        ItemText::appendHexByte(text, byte);
    return text;
}

void EffectItemData::fromString(std::string_view text)
{
    // A block of 4 bytes accepts only 8 characters; other lengths are ignored without a warning.
    if (text.size() != bytes.size() * 2)
        return;
    for (size_t i = 0; i < bytes.size(); ++i) {
        int high = System::hexDigit(text[i * 2]);
        if (high < 0) {
            System::Log::warn("Effect::EffectItemData::fromString", "invalid hex format");
            return;
        }
        int low = System::hexDigit(text[i * 2 + 1]);
        bytes[i] = static_cast<uint8_t>(low < 0 ? high : high << 4 | low);
    }
}

} // namespace Effect
