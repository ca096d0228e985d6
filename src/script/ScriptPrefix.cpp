// Writing parameters as Lua assignments.
#include "script/ScriptPrefix.h"

#include <charconv>

namespace Plugin {

using Kind = Effect::ScriptParameter::Kind;

// Gives 0.5 as "0.500000" and rounds 0.0000001 to "0.000000", never with an exponent.
std::string ScriptPrefix::number(double value)
{
    // The longest finite double in this format takes 317 characters (sign, 309 digits, point, six
    // decimals), so the conversion cannot run out of room.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string ScriptPrefix::escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r') {
            // A carriage return with a line feed counts as one break. A raw break would end the
            // quoted Lua string and push the script text down a line.
            out += "\\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out;
}

static std::string doubledBackslashes(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\\')
            out += '\\';
    }
    return out;
}

// Has to agree with assignment(), which returns nothing for these three kinds unless the key
// starts with an at-sign.
bool ScriptPrefix::isField(const Effect::ScriptParameter& parameter)
{
    if (!parameter.key.empty() && parameter.key[0] == '@')
        return false;
    return parameter.kind == Kind::number || parameter.kind == Kind::check || parameter.kind == Kind::checkInteger;
}

// The at-sign is cut from the name: key "@a" with the number 1.5 gives "a=1.500000;".
std::string ScriptPrefix::assignment(const Effect::ScriptParameter& parameter)
{
    const bool atSign = !parameter.key.empty() && parameter.key[0] == '@';
    const std::string lhs = atSign ? parameter.key.substr(1) : parameter.key;
    std::string value;
    switch (parameter.kind) {
    case Kind::number:
        if (!atSign)
            return {};
        value = number(parameter.number);
        break;
    case Kind::check:
        if (!atSign)
            return {};
        value = parameter.flag ? "true" : "false";
        break;
    case Kind::checkInteger:
        if (!atSign)
            return {};
        // Lua counts 0 as true, so a script has to compare this value rather than test it.
        value = number(parameter.flag ? 1.0 : 0.0);
        break;
    case Kind::text:
        value = "\"" + escape(parameter.text) + "\"";
        break;
    case Kind::string:
        // Unlike the text kind, nothing is escaped here, so Lua reads backslash sequences in the
        // text as escapes.
        value = "\"" + parameter.text + "\"";
        break;
    case Kind::raw:
        // An empty expression would leave "a=;", which does not parse.
        value = parameter.text.empty() ? "nil" : parameter.text;
        break;
    case Kind::table:
        value = "{" + parameter.text + "}";
        break;
    case Kind::path:
        if (!atSign)
            return {};
        // C:\a is written as "C:\\a", which Lua reads back as the original path.
        value = "\"" + doubledBackslashes(parameter.text) + "\"";
        break;
    case Kind::nil:
        if (!atSign)
            return {};
        value = "nil";
        break;
    }
    return lhs + "=" + value + ";";
}

} // namespace Plugin
