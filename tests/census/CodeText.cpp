/*
 * Turns C++ source into text of the same length in which comments, literals and directives are
 * blank, so that later searches find words of code alone and offsets still match the source. The
 * constructor walks the text once with a cursor, which the blanking helpers take by reference and
 * move past what they blanked. Newlines survive the blanking, and the line table is built from
 * them after the walk; lineOf looks offsets up in it.
 */
#include "census/CodeText.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Census {
namespace {
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Blanks code[from, to) except newlines.
void blank(std::string& code, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < code.size(); ++i)
        if (code[i] != '\n')
            code[i] = ' ';
}
} // namespace

CodeText::CodeText(const std::string& source)
    : code_(source)
{
    bool lineStart = true;
    for (size_t at = 0; at < code_.size();) {
        const char c = code_[at];
        if (c == '\n') {
            lineStart = true;
            ++at;
            continue;
        }
        // Spaces leave lineStart set, so an indented # still opens a directive, while a # after
        // other code on its line does not.
        if (lineStart && c == '#') {
            takePreprocessorLine(at);
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            lineStart = false;
        const char next = at + 1 < code_.size() ? code_[at + 1] : '\0';
        if (c == '/' && next == '/') {
            const size_t end = std::min(code_.find('\n', at), code_.size());
            blank(code_, at, end);
            at = end;
        } else if (c == '/' && next == '*') {
            const size_t close = code_.find("*/", at + 2);
            const size_t end = close == std::string::npos ? code_.size() : close + 2;
            blank(code_, at, end);
            at = end;
        } else if (c == 'R' && next == '"'
            && (at == 0 || !isWordChar(code_[at - 1]) || code_[at - 1] == 'L' || code_[at - 1] == 'u'
                || code_[at - 1] == 'U' || code_[at - 1] == '8')) {
            // Moves from the R to the quote, where blankRawString expects the cursor.
            ++at;
            blankRawString(at);
        } else if (c == '"') {
            blankLiteral(at, '"');
        } else if (c == '\'' && !(at > 0 && std::isxdigit(static_cast<unsigned char>(code_[at - 1])))) {
            // A quote after a digit separates digits (1'000); any other opens a character.
            blankLiteral(at, '\'');
        } else {
            ++at;
        }
    }
    lineStarts_.push_back(0);
    for (size_t i = 0; i < code_.size(); ++i)
        if (code_[i] == '\n')
            lineStarts_.push_back(i + 1);
}

CodeText CodeText::read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return CodeText(bytes.str());
}

int CodeText::lineOf(size_t offset) const
{
    return static_cast<int>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin());
}

void CodeText::takePreprocessorLine(size_t& at)
{
    size_t end = at;
    // A backslash at the end of a line carries the directive on.
    while (true) {
        end = std::min(code_.find('\n', end), code_.size());
        if (end == code_.size() || end == 0 || code_[end - 1] != '\\')
            break;
        ++end;
    }
    const std::string line = code_.substr(at, end - at);
    // Starting after the # admits "# include" too. In #include "a/b.h" the quotes stand at 9 and
    // 15, so the five characters between them are kept.
    const size_t word = line.find_first_not_of(" \t", 1);
    if (word != std::string::npos && line.compare(word, 7, "include") == 0) {
        const size_t open = line.find_first_of("\"<", word + 7);
        const size_t close = open == std::string::npos ? open : line.find_first_of("\">", open + 1);
        if (close != std::string::npos)
            includes_.push_back(line.substr(open + 1, close - open - 1));
    }
    blank(code_, at, end);
    at = end;
}

void CodeText::blankLiteral(size_t& at, char quote)
{
    size_t end = at + 1;
    // An escaped quote is stepped over together with its backslash. A newline ends an unclosed
    // literal, so that it cannot blank the lines after it. The step of two may pass the end of the
    // text, which blank and std::min allow for.
    while (end < code_.size() && code_[end] != quote && code_[end] != '\n')
        end += code_[end] == '\\' ? 2 : 1;
    blank(code_, at + 1, end);
    at = std::min(end + 1, code_.size());
}

void CodeText::blankRawString(size_t& at)
{
    // at is on the opening quote of R"delimiter( ... )delimiter".
    const size_t open = code_.find('(', at);
    if (open == std::string::npos) {
        ++at;
        return;
    }
    const std::string closing = ")" + code_.substr(at + 1, open - at - 1) + "\"";
    const size_t close = code_.find(closing, open);
    // end is the closing quote itself, so both quotes stay and the delimiters go with the
    // contents.
    const size_t end = close == std::string::npos ? code_.size() : close + closing.size() - 1;
    blank(code_, at + 1, end);
    at = std::min(end + 1, code_.size());
}

} // namespace Census
