// Movement parameter presets: the values parsed from their text.
#include "effect/preset/MovementParamsDefine.h"

#include <cstdio>
#include <string>

#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/os/FileSystem.h"

namespace Effect {

namespace {

// The standard conversion: a piece without a number (an empty one too) throws.
double parseNumber(const std::string& piece) { return std::stod(piece); }

} // namespace

MovementParamsDefine::MovementParamsDefine(const std::wstring& name, const std::string& text, int order)
    : MenuDefineBase("Params", name, order, L"", true)
    , name(name)
{
    // An empty text means no values. Without this return the loop would pass one empty piece to
    // parseNumber, which throws.
    if (text.empty())
        return;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // "1,2" gives two values; "1,2," throws because the piece behind the last comma is empty.
        // stod stops at the first character that doesn't fit, so "1.5x" is read as 1.5.
        values.push_back(
            parseNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

std::string MovementParamsDefine::formatParamsFile(const std::vector<double>& values)
{
    std::string line = "params=";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += ',';
        // "%f" writes the largest double with 309 digits before the point, so sign, point and six
        // decimals still fit. 0.5 is printed as "0.500000" and trimmed to "0.5"; anything beyond
        // six decimals is lost.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%f", values[i]);
        std::string number = buffer;
        System::trimTrailingZeros(number);
        line += number;
    }
    // The file holds a single key, so registerMovementParams names the preset after the file and
    // not "params".
    return line + "\r\n";
}

bool MovementParamsDefine::saveMovementParamsFile(const std::wstring& path, const std::vector<double>& values)
{
    System::Log::info(
        "Effect::MovementParamsDefine::saveMovementParamsFile", L"save movement params file : %ls", path.c_str());
    const std::string text = formatParamsFile(values);
    return Platform::Os::replaceFile(System::toNarrow(System::FileName::expanded(path)), text.data(), text.size());
}

} // namespace Effect
