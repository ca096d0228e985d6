// Multi-line text item and its edit records.
#include "effect/item/EffectItemText.h"

#include <algorithm>
#include <stdexcept>

#include "effect/item/ItemText.h"
#include "foundation/StringHelper.h"
#include "foundation/TextScan.h"

namespace Effect {

// Keeps a text that may span lines and converts it between the plain form in memory, the escaped
// one-line form and the hexadecimal form of older files. makeDiff cuts a before and an after clone
// down to the part that changed, and copyValue later puts one of these parts into a full text. The
// stored end lengths fit only the text on the other side of the edit: the after record is applied
// to the before text, and the before record to the after text.
EffectItemText::EffectItemText(EffectItemList& items, std::wstring name, std::wstring text)
    : EffectItem(items, typeText, std::move(name))
    , text(std::move(text))
{
}

void EffectItemText::copyValue(const EffectItem& other)
{
    const auto& source = other.to<EffectItemText>();
    // Two zero lengths mean that the source holds a whole text. A record whose two sides share no
    // ends looks the same, and replacing everything is right for it too.
    if (source.diffPrefix == 0 && source.diffSuffix == 0) {
        text = source.text;
        return;
    }
    // The suffix is limited to what the prefix leaves, so the ends cannot overlap if this text is
    // shorter than the record expects. With "abXYef", lengths 2 and 2 and a source text "Q", the
    // result is "abQef".
    size_t prefix = std::min<size_t>(source.diffPrefix, text.size());
    size_t suffix = std::min<size_t>(source.diffSuffix, text.size() - prefix);
    text = text.substr(0, prefix) + source.text + text.substr(text.size() - suffix);
}

bool EffectItemText::equals(const EffectItem& other) const { return text == other.to<EffectItemText>().text; }

std::unique_ptr<EffectItem> EffectItemText::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemText(*this));
}

std::string EffectItemText::toString() const
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'\\') {
            escaped += L"\\\\";
        } else if (c == L'\r' || c == L'\n') {
            // CR LF is consumed as a pair, or it would count as two line breaks. The kind of break
            // is not kept: each one reads back as a line feed.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            escaped += L"\\n";
        } else {
            escaped += c;
        }
    }
    return System::toNarrow(escaped);
}

void EffectItemText::fromString(std::string_view value)
{
    std::wstring wide = System::toWide(value);
    std::wstring result;
    result.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        // An escaped backslash has to be consumed whole; otherwise the second backslash of an
        // escaped pair followed by the letter n would be taken for the start of a line break. A
        // single backslash at the very end is kept.
        if (wide[i] == L'\\' && i + 1 < wide.size()) {
            if (wide[i + 1] == L'\\') {
                result += L'\\';
                ++i;
                continue;
            }
            if (wide[i + 1] == L'n') {
                result += L'\n';
                ++i;
                continue;
            }
        }
        result += wide[i];
    }
    text = std::move(result);
}

void EffectItemText::fromLmoString(
    std::string_view value, const std::wstring& oldName, const wchar_t* effectName, bool isNumber)
{
    if (oldName != L"text") {
        fromString(value);
        return;
    }
    // The older format stored a fixed-size buffer: the text ends at the first zero unit.
    std::u16string units;
    // Four digits make one unit; one to three digits left over at the end are dropped without an
    // error.
    for (size_t at = 0; at + 4 <= value.size(); at += 4) {
        int digits[4];
        for (int k = 0; k < 4; ++k) {
            digits[k] = System::hexDigit(value[at + k]);
            if (digits[k] < 0)
                throw std::invalid_argument("invalid hex format");
        }
        // The first pair of digits is the low byte: "4230" gives 0x42 | 0x30 << 8 = 0x3042.
        char16_t unit = static_cast<char16_t>((digits[0] << 4 | digits[1]) | (digits[2] << 4 | digits[3]) << 8);
        if (unit == 0)
            break;
        units += unit;
    }
    text = System::fromUtf16(units);
}

std::optional<ItemControlKind> EffectItemText::controlKind() const { return ItemControlKind::Text; }

void EffectItemText::makeDiff(EffectItemText& before, EffectItemText& after)
{
    const std::wstring& a = before.text;
    const std::wstring& b = after.text;
    size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    // Equal texts stay whole with both lengths 0, so copying from either one still sets the full
    // text.
    if (prefix == a.size() && prefix == b.size())
        return;
    size_t suffix = 0;
    // The suffix may not reach into the prefix, or shared characters would count twice. From "aa"
    // to "aaa" the prefix is 2, the suffix 0, and the middles are "" and "a".
    while (suffix < a.size() - prefix && suffix < b.size() - prefix
        && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    // a and b refer to the very texts that are cut here, so both lengths must be final before this
    // loop.
    for (EffectItemText* item : { &before, &after }) {
        item->diffPrefix = static_cast<int32_t>(prefix);
        item->diffSuffix = static_cast<int32_t>(suffix);
        item->text = item->text.substr(prefix, item->text.size() - prefix - suffix);
    }
}

} // namespace Effect
