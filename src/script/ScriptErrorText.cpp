// Parsing an engine error message and quoting its source lines.
#include "script/ScriptErrorText.h"

#include <vector>

namespace Plugin {

// Turns an engine error into its plain text followed by up to three quoted source lines. It parses
// the leading bracket, the colon and the line number, and returns the message unchanged as soon as
// one of them does not fit.
std::string ScriptErrorText::format(const std::string& message, const std::string& chunk)
{
    if (message.empty() || message[0] != '[')
        return message;
    const size_t close = message.find(']');
    if (close == std::string::npos || close + 1 >= message.size() || message[close + 1] != ':')
        return message;
    size_t at = close + 2;
    while (at < message.size() && message[at] == ' ')
        ++at;
    long line = 0;
    const size_t digits = at;
    // The bound stops before line can overflow: a number of ten digits leaves a digit where the
    // colon is expected, and the message is kept whole.
    while (at < message.size() && message[at] >= '0' && message[at] <= '9' && line < 100000000)
        line = line * 10 + (message[at++] - '0');
    if (at == digits || at >= message.size() || message[at] != ':')
        return message;
    const size_t space = message.find(' ', at);
    const std::string text = space == std::string::npos ? std::string() : message.substr(space + 1);

    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin <= chunk.size()) {
        size_t end = chunk.find('\n', begin);
        if (end == std::string::npos)
            end = chunk.size();
        std::string piece = chunk.substr(begin, end - begin);
        if (!piece.empty() && piece.back() == '\r')
            piece.pop_back();
        lines.push_back(std::move(piece));
        begin = end + 1;
    }
    const long first = line <= 2 ? 1 : line - 1;
    std::string out = text;
    for (long n = first; n < first + 3 && n <= static_cast<long>(lines.size()); ++n)
        out += "\r\n> " + lines[n - 1];
    return out;
}

} // namespace Plugin
