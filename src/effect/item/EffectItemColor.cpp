// Colour item and its value texts.
#include "effect/item/EffectItemColor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "effect/item/ItemText.h"
#include "foundation/InstalledHook.h"
#include "foundation/TextScan.h"
#include "media/ColorConversion.h"

namespace Effect {

namespace {
// Stores a colour as three bytes plus an unspecified flag, and reads it from hexadecimal text,
// script numbers and the older format. Each reader that sets a colour clears the flag, while the
// empty text or a positive "no_" switch sets it. Rendering asks an installed resolver first and
// falls back to the stored bytes.
int hexPair(std::string_view text, size_t at)
{
    int high = System::hexDigit(text[at]);
    int low = System::hexDigit(text[at + 1]);
    // -1 cannot be mistaken for a pair, whose value is 0 to 255.
    return high < 0 || low < 0 ? -1 : high << 4 | low;
}

// A signed 16-bit number written as four hexadecimal digits, low byte first.
int lowFirst16(std::string_view text, size_t at)
{
    int low = hexPair(text, at);
    int high = hexPair(text, at + 2);
    if (low < 0 || high < 0)
        throw std::invalid_argument("invalid hex format");
    // The cast through int16_t restores the sign: "0010" gives 0x1000, which is 4096, and "00f0"
    // gives 0xf000, which is -4096.
    return static_cast<int16_t>(static_cast<uint16_t>(high << 8 | low));
}

uint8_t toByte(double value)
{
    // 4096 is full scale: 2048 becomes 127.5 and rounds to 128. The clamp is needed because mixed
    // Y/Cb/Cr values can leave the range, and casting such a double to a byte is undefined.
    double rounded = std::round(value * 255.0 / 4096.0);
    return static_cast<uint8_t>(std::clamp(rounded, 0.0, 255.0));
}

System::InstalledHook<EffectItemColor::ExpandedColorResolver>& resolverHook()
{
    // Built on first use, so a resolver can be installed even during static initialisation.
    static System::InstalledHook<EffectItemColor::ExpandedColorResolver> hook;
    return hook;
}

bool startsWith(const std::wstring& text, std::wstring_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

EffectItemColor::EffectItemColor(
    EffectItemList& items, std::wstring name, uint8_t red, uint8_t green, uint8_t blue, bool unspecified, uint8_t type)
    : EffectItem(items, type, std::move(name))
    , red(red)
    , green(green)
    , blue(blue)
    , unspecified(unspecified ? 1 : 0)
{
}

void EffectItemColor::copyValue(const EffectItem& other)
{
    const auto& source = other.to<EffectItemColor>();
    red = source.red;
    green = source.green;
    blue = source.blue;
    unspecified = source.unspecified;
}

bool EffectItemColor::equals(const EffectItem& other) const
{
    const auto& source = other.to<EffectItemColor>();
    // The bytes count even while both items are unspecified.
    return red == source.red && green == source.green && blue == source.blue && unspecified == source.unspecified;
}

std::unique_ptr<EffectItem> EffectItemColor::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemColor(*this));
}

std::string EffectItemColor::toString() const
{
    if (unspecified)
        return {};
    return Media::toHexString(Media::RGB8 { red, green, blue });
}

void EffectItemColor::readHex(std::string_view text)
{
    int r = 0, g = 0, b = 0;
    // Anything but six hexadecimal digits keeps the colour as it was, and is reported.
    if (!Media::parseRgbBytes(text, r, g, b))
        throw std::invalid_argument("RGB argument is invalid.");
    // Assigned only after the whole text has parsed, so a failure leaves no half-changed colour.
    red = static_cast<uint8_t>(r);
    green = static_cast<uint8_t>(g);
    blue = static_cast<uint8_t>(b);
    unspecified = 0;
}

void EffectItemColor::fromString(std::string_view text)
{
    if (text.empty()) {
        // Zeroed so that two items cleared this way compare equal.
        red = green = blue = 0;
        unspecified = 1;
        return;
    }
    readHex(text);
}

void EffectItemColor::fromNumberString(std::string_view text)
{
    int32_t number = 0;
    // Decimal is tried first, so "112233" is the number 0x01B669 and gives 1, 182, 105, not the
    // hexadecimal colour 11 22 33.
    if (!ItemText::tryParseDecimal(text, number)) {
        fromString(text);
        return;
    }
    // 16711680 is 0xFF0000 and gives 255, 0, 0; bits above the lowest 24 are dropped.
    red = static_cast<uint8_t>(number >> 16 & 255);
    green = static_cast<uint8_t>(number >> 8 & 255);
    blue = static_cast<uint8_t>(number & 255);
    unspecified = 0;
}

void EffectItemColor::fromLmoString(
    std::string_view value, const std::wstring& oldName, const wchar_t* effectName, bool isNumber)
{
    // The name prefixes are tested before isNumber, since a switch value is itself a number. A
    // switch of 0 leaves the colour alone.
    if (startsWith(oldName, L"no_")) {
        int32_t number = 0;
        if (ItemText::tryParseDecimal(value, number) && number > 0) {
            red = green = blue = 0;
            unspecified = 1;
        }
        return;
    }
    if (startsWith(oldName, L"color_yc")) {
        if (value.size() != 12)
            return;
        // All three components are read before any byte is assigned, so a bad digit throws with
        // the colour intact. Y 4096 with Cb and Cr 0 gives white.
        double y = lowFirst16(value, 0);
        double cb = lowFirst16(value, 4);
        double cr = lowFirst16(value, 8);
        red = toByte(y + 1.402 * cr);
        green = toByte(y - 0.344 * cb - 0.714 * cr);
        blue = toByte(y + 1.772 * cb);
        unspecified = 0;
        return;
    }
    if (isNumber) {
        fromNumberString(value);
        return;
    }
    // Unlike in fromString, an empty value here keeps the colour.
    if (!value.empty())
        readHex(value);
}

std::optional<ItemControlKind> EffectItemColor::controlKind() const { return ItemControlKind::Color; }

std::array<float, 4> EffectItemColor::getColor() const { return { red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f }; }

std::array<float, 4> EffectItemColor::getColor(const RenderContext& section) const
{
    // A local copy keeps the function alive through the call, even if another resolver is
    // installed meanwhile.
    const ExpandedColorResolver resolver = resolverHook().current();
    if (resolver) {
        if (auto bytes = resolver(*this, section))
            return { (*bytes)[0] / 255.0f, (*bytes)[1] / 255.0f, (*bytes)[2] / 255.0f, 1.0f };
    }
    return getColor();
}

void EffectItemColor::setExpandedColorResolver(ExpandedColorResolver resolver)
{
    resolverHook().install(std::move(resolver));
}

} // namespace Effect
