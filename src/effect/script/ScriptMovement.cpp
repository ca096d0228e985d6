// Script movements: header lines and values.
#include "effect/script/ScriptMovement.h"
#include "effect/script/ScriptLines.h"

#include <charconv>
#include <stdexcept>

#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Effect {

namespace {

// Strips spaces only, so a tab stays part of the text. "  12 " gives "12"; text that is empty or
// all spaces gives an empty string.
std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Callers trim first, because std::from_chars skips no leading blanks. It converts the longest
// numeric prefix and ignores the rest, so "5abc" gives 5, and "1.5" read as int gives 1. Empty
// text counts as not a number and throws.
template <typename T> T toNumber(const std::string& text)
{
    // std::from_chars accepts a minus sign but no plus, so one leading '+' is dropped here.
    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '+')
        digits.remove_prefix(1);
    T value {};
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        throw std::runtime_error("number out of range: \"" + text + "\"");
    if (result.ec != std::errc())
        throw std::runtime_error("not a number: \"" + text + "\"");
    return value;
}

// The rest of the line after its first ':' (a control character ends the search).
std::string afterColon(std::string_view line)
{
    // Stopping at a control character means a colon after a tab is not found; the result is then
    // empty, just as for a line without a colon.
    for (size_t i = 0; i < line.size(); ++i) {
        if (static_cast<unsigned char>(line[i]) < 0x20)
            break;
        if (line[i] == ':')
            return std::string(line.substr(i + 1));
    }
    return {};
}

bool hasColon(std::string_view line) { return line.find(':') != std::string_view::npos; }

} // namespace

// The base is built before scriptName_ exists, so it starts with an empty name and the body sets
// the real one.
ScriptMovement::ScriptMovement(std::wstring scriptName, std::string scriptText, std::wstring scriptFolder)
    : MovementBase(L"", -1, -1, -1, 0, true, true, false)
    , scriptName_(std::move(scriptName))
    , scriptText_(std::move(scriptText))
    , scriptFolder_(std::move(scriptFolder))
{
    name = scriptName_.c_str();
}

// Scans the whole text, not just its top, so a later "--speed" or "--label" line replaces an
// earlier one while each "--param" line adds to the lists. Exceptions pass to makeScriptParams,
// with the options set so far kept.
void ScriptMovement::readHeader(std::wstring* label, const EngineFinder& findEngine)
{
    const std::string_view text = scriptText_;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = ScriptLines::lineEnd(text, at);
        size_t next = ScriptLines::nextLineStart(text, end);
        const std::string_view line = text.substr(at, end - at);
        // Only column 0 is tested, so an indented header line is ignored, while anything may
        // follow the word.
        const auto starts = [&](std::string_view word) { return line.rfind(word, 0) == 0; };
        if (starts("--twopoint")) {
            ignoreMiddlePoints = 2;
        } else if (starts("--speed")) {
            // "--speed:1,0" gives acceleration 1 and deceleration 0. Without a comma substr takes
            // the whole value and deceleration is 0; with no value at all toNumber throws.
            const std::string values = afterColon(line);
            const size_t comma = values.find(',');
            acceleration = toNumber<int>(trimmed(values.substr(0, comma))) > 0 ? 1 : 0;
            deceleration
                = comma == std::string::npos ? 0 : (toNumber<int>(trimmed(values.substr(comma + 1))) > 0 ? 1 : 0);
        } else if (starts("--param")) {
            const std::string value = trimmed(afterColon(line));
            const size_t comma = value.find(',');
            // "--param:Size,50" adds the name "Size" and the default 50, while "--param:50" adds a
            // default alone, so the two lists can differ in length. The number is converted before
            // either list grows, so a bad one leaves both unchanged.
            if (comma != std::string::npos && comma + 1 < value.size()) {
                const double number = toNumber<double>(trimmed(value.substr(comma + 1)));
                paramNames.push_back(System::toWide(value.substr(0, comma)));
                defaultParams.push_back(number);
            } else {
                defaultParams.push_back(toNumber<double>(value));
            }
        } else if (starts("--timecontrol")) {
            timeControl = true;
            editableAtPoints = false;
        } else if (starts("--script")) {
            // The key is passed on untrimmed, and without a colon it is an empty string rather
            // than a null pointer.
            const std::string key = hasColon(line) ? afterColon(line) : std::string();
            engine_ = findEngine(&key);
        } else if (starts("--label")) {
            if (label)
                *label = System::toWide(afterColon(line));
        } else if (starts("--information")) {
            information_ = System::toWide(afterColon(line));
        } else if (starts("--[[")) {
            // Jumps to the line after the one holding "]]", so lines inside the block are not
            // taken for headers. If the block is never closed, only its first line is skipped.
            const size_t close = text.find("]]", at);
            if (close != std::string_view::npos) {
                next = ScriptLines::nextLineStart(text, ScriptLines::lineEnd(text, close));
            }
        }
        at = next;
    }
}

// The default engine is looked up in a try of its own, after the header, so a header that fails or
// names an unknown engine can still end up with the default one. If that lookup fails too, engine_
// stays empty and getValue gives 0.
void ScriptMovement::makeScriptParams(
    std::wstring* label, const std::string* defaultKey, const EngineFinder& findEngine)
{
    legacy_ = defaultKey && *defaultKey == "lua";
    try {
        readHeader(label, findEngine);
    } catch (const std::exception& e) {
        System::Log::warn("Effect::ScriptMovement::makeScriptParams", L"script params load faild [%ls]\n%ls",
            scriptName_.c_str(), System::toWide(e.what()).c_str());
    }
    if (!engine_) {
        try {
            engine_ = findEngine(defaultKey);
        } catch (const std::exception& e) {
            System::Log::warn("Effect::ScriptMovement::makeScriptParams", L"script params load faild [%ls]\n%ls",
                scriptName_.c_str(), System::toWide(e.what()).c_str());
        }
    }
}

double ScriptMovement::getValue(
    const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const
{
    try {
        // Thrown inside the try so that a missing engine takes the same path as a script failure:
        // a log line and 0.
        if (!engine_)
            throw std::runtime_error("no script engine for this movement");
        return engine_->executeMovement(*this, item, position, context);
    } catch (const std::exception& e) {
        System::Log::warn("Effect::ScriptMovement::getValue", "script exception: %s", e.what());
        return 0;
    }
}

} // namespace Effect
