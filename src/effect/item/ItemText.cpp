// Number and hexadecimal helpers of the item value texts.
#include "effect/item/ItemText.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "foundation/FileName.h"

namespace Effect::ItemText {

namespace {
// Reads and writes the integers, hexadecimal bytes and paths of the value texts. parse does the
// reading and reports the outcome as a code, which parseDecimal turns into exceptions and
// tryParseDecimal into false, so both accept exactly the same texts.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// 0 parsed, 1 no digits, 2 out of range.
int parse(std::string_view text, int32_t& value)
{
    size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    bool negative = false;
    // The sign is taken here because std::from_chars does not accept a plus.
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    // from_chars does accept a minus, so without this digit test "+-5" would be read as -5.
    if (first == last || *first < '0' || *first > '9')
        return 1;
    int64_t magnitude = 0;
    auto [end, error] = std::from_chars(first, last, magnitude);
    if (error == std::errc::result_out_of_range)
        return 2;
    // The sign is applied in 64 bits, so "-2147483648" fits although its magnitude exceeds the
    // 32-bit maximum; "2147483648" gives code 2.
    int64_t result = negative ? -magnitude : magnitude;
    if (result < std::numeric_limits<int32_t>::min() || result > std::numeric_limits<int32_t>::max())
        return 2;
    value = static_cast<int32_t>(result);
    return 0;
}
} // namespace

int32_t parseDecimal(std::string_view text)
{
    int32_t value = 0;
    switch (parse(text, value)) {
    case 1:
        throw std::invalid_argument("invalid stoi argument");
    case 2:
        throw std::out_of_range("stoi argument out of range");
    default:
        return value;
    }
}

bool tryParseDecimal(std::string_view text, int32_t& value)
{
    int32_t parsed = 0;
    if (parse(text, parsed) != 0)
        return false;
    // Written only on success, so a caller's default survives a failed read.
    value = parsed;
    return true;
}

std::string formatDecimal(int64_t value)
{
    // A 64-bit value needs at most 20 characters with its sign, so to_chars cannot run out of
    // room. It adds no terminating zero, hence the string built from the range.
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

void appendHexByte(std::string& out, uint8_t byte)
{
    static const char digits[] = "0123456789abcdef";
    // High half first: 0x3c gives "3c".
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 15]);
}

std::wstring expandPath(std::wstring path)
{
    System::FileName::expandVariable(path);
    return path;
}

} // namespace Effect::ItemText
