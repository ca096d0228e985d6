// Typed values of number fields.
#include "script/FieldCalculator.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "foundation/StringHelper.h"
#include "script/ScriptService.h"

namespace Plugin {

namespace {

FieldCalculator::Result failure(std::string text) { return { false, 0, std::move(text) }; }

FieldCalculator::Result finite(double value)
{
    // An infinity or a NaN would reach the item as a limit or as garbage: refuse it.
    if (!std::isfinite(value))
        return failure("the value is not a finite number");
    return { true, value, {} };
}

// The leading number of the text (white space before it skipped, anything after it ignored).
FieldCalculator::Result readNumber(const std::wstring& text)
{
    const std::string narrow = System::toNarrow(text);
    const char* begin = narrow.c_str();
    const char* const end = begin + narrow.size();
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n'))
        ++begin;
    if (begin < end && *begin == '+' && begin + 1 < end && *(begin + 1) != '-')
        ++begin;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc::result_out_of_range)
        return failure("the number is out of range");
    if (error != std::errc() || stop == begin)
        return failure("not a number");
    return finite(value);
}

} // namespace

FieldCalculator::Result FieldCalculator::evaluate(
    const ScriptService* service, const std::wstring& text, bool expressions)
{
    if (expressions && service && text.find_first_of(L"+-.*/%^()") != std::wstring::npos) {
        try {
            return finite(service->executeCalc(text));
        } catch (const std::exception&) {
            // Not arithmetic the engine understands: read it as a plain number below.
        }
    }
    return readNumber(text);
}

} // namespace Plugin
