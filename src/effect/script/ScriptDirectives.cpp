// Reading the directive lines of a script.
#include "effect/script/ScriptDirectives.h"
#include "effect/script/ScriptLines.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "effect/item/EffectItemData.h"
#include "foundation/StringHelper.h"

namespace Effect {

namespace {

// A directive that cannot be read; its text is what the warning shows.
class DirectiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One line, read field by field.
class LineReader {
public:
    // Only a view is kept, so the text must outlive the reader. The offset must not lie beyond the
    // end of the line, because substr would throw.
    explicit LineReader(std::string_view line, size_t at = 0)
        : line_(line)
        , at_(at)
    {
    }

    // A control character ends the line as well, a tab included. The cast matters where char is
    // signed: bytes from 0x80 up would be negative and pass for control characters.
    bool atEnd() const { return at_ >= line_.size() || static_cast<unsigned char>(line_[at_]) < 0x20; }

    // Blanks skipped in front, up to stop or a control character, blanks dropped behind.
    std::string field(char stop)
    {
        // For "--track0:Size, 0,100" the fields after the colon are "Size", "0" and "100". Past
        // the end each call returns an empty string, which is how callers notice an omitted field
        // and use their default.
        while (at_ < line_.size() && line_[at_] == ' ')
            ++at_;
        const size_t begin = at_;
        while (at_ < line_.size() && line_[at_] != stop && static_cast<unsigned char>(line_[at_]) >= 0x20)
            ++at_;
        size_t end = at_;
        while (end > begin && line_[end - 1] == ' ')
            --end;
        // The stop character is consumed, a control character is not. Reading therefore stays
        // stuck there, with empty fields and atEnd true, and loops over the fields end.
        if (at_ < line_.size() && line_[at_] == stop)
            ++at_;
        return std::string(line_.substr(begin, end - begin));
    }

    // Up to stop or a control character as it stands.
    std::string raw(char stop)
    {
        // Blanks belong to the result: "a =1" read up to '=' gives "a " with its blank.
        const size_t begin = at_;
        while (at_ < line_.size() && line_[at_] != stop && static_cast<unsigned char>(line_[at_]) >= 0x20)
            ++at_;
        std::string out(line_.substr(begin, at_ - begin));
        if (at_ < line_.size() && line_[at_] == stop)
            ++at_;
        return out;
    }

    // Moves past the first ':'; false when there is none.
    bool skipPastColon()
    {
        const size_t colon = line_.find(':', at_);
        if (colon == std::string_view::npos) {
            // Without a colon the reader goes to the end, so the fields read next are empty
            // instead of pieces of the directive's word.
            at_ = line_.size();
            return false;
        }
        at_ = colon + 1;
        return true;
    }

    // Takes everything left, with blanks and control characters, unlike field.
    std::string rest() const { return at_ < line_.size() ? std::string(line_.substr(at_)) : std::string(); }

private:
    std::string_view line_;
    size_t at_;
};

// from_chars refuses a leading '+', so it is taken off first. The result points into the argument,
// which must stay alive.
std::string_view withoutPlus(std::string_view text) { return !text.empty() && text[0] == '+' ? text.substr(1) : text; }

double toNumber(const std::string& text)
{
    double value = 0;
    const std::string_view digits = withoutPlus(text);
    // from_chars ignores the locale, so the decimal point is always '.'. Characters behind the
    // number are not looked at: "12px" gives 12. An empty text is an error, which is why the track
    // directive tests for it first.
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        throw DirectiveError("number out of range: \"" + text + "\"");
    if (result.ec != std::errc())
        throw DirectiveError("not a number: \"" + text + "\"");
    return value;
}

int64_t toInteger(const std::string& text, int base = 10)
{
    // An omitted whole number counts as 0, unlike in toNumber.
    if (text.empty())
        return 0;
    std::string_view digits = withoutPlus(text);
    bool negative = false;
    // from_chars knows no "0x", and the sign stands in front of it, so both are removed by hand.
    // "-0x10" becomes "10", is read as 16 and returned as -16.
    if (base == 16 && !digits.empty() && digits[0] == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    if (base == 16 && digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    // A hexadecimal value above 7FFFFFFF is out of range here and throws; it does not wrap to a
    // negative number.
    int32_t value = 0; // the integers of directives are 32-bit
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (result.ec == std::errc::result_out_of_range)
        throw DirectiveError("whole number out of range: \"" + text + "\"");
    if (result.ec != std::errc())
        throw DirectiveError((base == 16 ? "not a hexadecimal number: \"" : "not a whole number: \"") + text + "\"");
    // Widened before the sign changes, so negating can't overflow.
    return negative ? -static_cast<int64_t>(value) : value;
}

std::string unquoted(const std::string& text)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// The string item of a value: quoted text, a table between braces, or script code.
ScriptDeclaration valueItem(const std::string& key, const std::wstring& label, const std::string& value)
{
    ScriptDeclaration d;
    d.key = key;
    d.label = label;
    // Both marks must enclose the whole value, or it is taken as script code with the marks left
    // in. An empty value is code too, with empty text.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        d.type = 5;
        d.text = System::toWide(value.substr(1, value.size() - 2));
    } else if (value.size() >= 2 && value.front() == '{' && value.back() == '}') {
        d.type = 101;
        d.text = System::toWide(value.substr(1, value.size() - 2));
    } else {
        d.type = 100;
        d.text = System::toWide(value);
    }
    return d;
}

// Returns at least one part, and empty parts are kept: "a=b" gives two, "a=b=c" three, an empty
// text one empty part. The select directive tells a well-formed pair by the count of two.
std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    while (true) {
        const size_t found = text.find(separator, begin);
        parts.push_back(text.substr(begin, found == std::string::npos ? std::string::npos : found - begin));
        if (found == std::string::npos)
            return parts;
        begin = found + 1;
    }
}

// Matched as prefixes of the line, the first match winning, so "--track0" is found by "--track".
// No word here begins another one; a new word that did would have to stand before the shorter one.
constexpr std::string_view words[]
    = { "--track", "--check", "--color", "--file", "--font", "--figure", "--value", "--text", "--select", "--dialog",
          "--param", "--data", "--group", "--filter", "--script", "--label", "--information", "--[[" };

class Parser {
public:
    // Both are kept as references and must outlive the parser, as they do in parse.
    Parser(ScriptDirectives& out, const std::function<void(const std::string&)>& checkEngine)
        : out_(out)
        , checkEngine_(checkEngine)
    {
    }

    void add(ScriptDeclaration declaration)
    {
        // A repeated key doesn't replace the earlier item and isn't dropped either: a copy of the
        // earlier declaration is appended. The list thus gets one entry per declaration, and the
        // first wording of a key counts.
        const auto earlier = std::find_if(out_.declarations.begin(), out_.declarations.end(),
            [&](const ScriptDeclaration& d) { return d.key == declaration.key; });
        out_.declarations.push_back(earlier == out_.declarations.end() ? std::move(declaration) : *earlier);
    }

    // The name part of a directive that accepts '@': the key and whether it had one.
    std::pair<std::string, bool> name(std::string_view line, std::string_view word, LineReader& reader)
    {
        // With '@' the key is what follows it: "--track@size:" gives "size". Without it the key
        // starts behind the two dashes and includes the word: "--track0:" gives "track0". The
        // reader is left behind the colon, at the first field.
        const bool at = line.size() > word.size() && line[word.size()] == '@';
        reader = LineReader(line, at ? word.size() + 1 : 2);
        return { reader.field(':'), at };
    }

    // The line must start with the word, as parse makes sure. A field that can't be read throws,
    // and parse turns that into the error text.
    void directive(std::string_view line, std::string_view word)
    {
        LineReader reader(line);
        if (word == "--track") {
            auto [key, at] = name(line, word, reader);
            ScriptDeclaration d;
            d.type = 1;
            d.key = at ? "@local " + key : key;
            d.label = System::toWide(reader.field(','));
            // The declarators are initialised from left to right, so the fields are read in this
            // order; as arguments of one call they might not be.
            const std::string minimum = reader.field(','), maximum = reader.field(','), value = reader.field(','),
                              step = reader.field(',');
            d.minimum = minimum.empty() ? 0 : toNumber(minimum);
            d.maximum = maximum.empty() ? 0 : toNumber(maximum);
            d.value = value.empty() ? 0 : toNumber(value);
            // The default is 0.1 in float precision widened to double, which is slightly more than
            // 0.1 and not equal to it.
            d.step = step.empty() ? static_cast<double>(0.1f) : toNumber(step);
            add(std::move(d));
        } else if (word == "--check") {
            auto [key, at] = name(line, word, reader);
            ScriptDeclaration d;
            d.key = at ? "@local " + key : key;
            d.label = System::toWide(reader.field(','));
            const std::string value = reader.field(',');
            // The words true and false are accepted only with '@' and give type 2. A number gives
            // type 102 with '@' and type 2 without: "--check@a:A,1" is 102, "--check0:A,1" is 2.
            // Without '@' the word true goes to toInteger and throws.
            if (at && (value == "true" || value == "false")) {
                d.type = 2;
                d.integer = value == "true";
            } else {
                d.type = at ? 102 : 2;
                d.integer = toInteger(value) != 0;
            }
            add(std::move(d));
        } else if (word == "--color") {
            auto [key, at] = name(line, word, reader);
            ScriptDeclaration d;
            d.key = "@local " + key;
            const std::string first = reader.field(','), second = reader.field(',');
            // A single field is the value and the label falls back to the fixed one; with two
            // fields the first is the label. "--color@c:Tint,0xff8000" has label "Tint", while
            // "--color:0xff8000" has the default label and the key "@local color".
            const std::string value = second.empty() ? first : second;
            d.label = second.empty() ? L"色" : System::toWide(first);
            if (value.empty() || value == "nil") {
                d.type = 14;
                // -1 marks the absence of a colour; the mask in the other branch never gives a
                // negative number.
                d.integer = -1;
            } else {
                d.type = 7;
                // Keeps the low 24 bits, so 0x1FF8000 becomes 0xFF8000.
                d.integer = toInteger(value, 16) & 0xFFFFFF;
            }
            add(std::move(d));
        } else if (word == "--file" || word == "--font" || word == "--figure") {
            auto [key, at] = name(line, word, reader);
            ScriptDeclaration d;
            d.key = "@local " + key;
            d.type = word == "--file" ? 6 : word == "--font" ? 16 : 17;
            d.label = System::toWide(reader.field(','));
            // A file item has no preset text, so a second field is ignored for it; fonts and
            // figures take theirs from that field.
            if (word == "--file" && d.label.empty())
                d.label = L"ファイル";
            else if (word != "--file")
                d.text = System::toWide(reader.field(','));
            add(std::move(d));
        } else if (word == "--value" || word == "--text") {
            auto [key, at] = name(line, word, reader);
            const std::wstring label = System::toWide(reader.field(','));
            // Read up to ';' so that commas may occur in the value: "--value@pos:Position,{0,1}"
            // gives type 101 with the text "0,1".
            const std::string value = reader.field(';');
            if (word == "--value") {
                add(valueItem("@local " + key, label, value));
            } else {
                ScriptDeclaration d;
                d.type = 4;
                d.key = "@local " + key;
                d.label = label;
                std::string text;
                for (size_t i = 0; i < value.size(); ++i) {
                    // Only a backslash followed by n turns into a line break. Any other backslash
                    // stays as written, one at the very end included.
                    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
                        text += '\n';
                        ++i;
                    } else {
                        text += value[i];
                    }
                }
                d.text = System::toWide(text);
                add(std::move(d));
            }
        } else if (word == "--select") {
            auto [key, at] = name(line, word, reader);
            select("@local " + key, reader);
        } else if (word == "--dialog") {
            reader.skipPastColon();
            dialog(reader);
        } else if (word == "--param") {
            reader.skipPastColon();
            while (!reader.atEnd()) {
                const std::string entry = reader.raw('=');
                // An empty key ends the list, so whatever follows a doubled ';' such as in
                // "a=1;;b=2" depends on what raw finds up to the next '='.
                if (entry.empty())
                    break;
                add(valueItem(entry, System::toWide(entry), reader.field(';')));
            }
        } else if (word == "--data") {
            auto [key, at] = name(line, word, reader);
            const int64_t size = toInteger(reader.field(','));
            // The same text the data item gives when it refuses the size.
            if (size > static_cast<int64_t>(EffectItemData::maxSize))
                throw DirectiveError("invalid data size");
            // A size below 1, or none at all, declares nothing and is no error.
            if (size >= 1) {
                ScriptDeclaration d;
                d.type = 19;
                d.key = "data." + key;
                d.label = System::toWide(d.key);
                d.integer = size;
                add(std::move(d));
            }
        } else if (word == "--group") {
            reader.skipPastColon();
            ScriptDeclaration d;
            d.type = 203;
            const std::string label = reader.field(',');
            d.label = System::toWide(label);
            d.hidden = reader.field(',') == "false";
            // The number of declarations so far makes the key unique, so add keeps two groups with
            // the same label apart. After three declarations the label "Size" gives "group.3Size".
            d.key = "group." + std::to_string(out_.declarations.size()) + label;
            add(std::move(d));
        } else if (word == "--filter") {
            out_.filter = true;
        } else if (word == "--script") {
            reader.skipPastColon();
            const std::string key = reader.rest();
            // Called before the key is stored: if it throws, engineKey keeps its earlier value and
            // parsing ends with that error. The function must not be empty, since calling an empty
            // one throws too.
            checkEngine_(key);
            out_.engineKey = key;
        } else if (word == "--label") {
            reader.skipPastColon();
            out_.label = System::toWide(reader.rest());
        } else if (word == "--information") {
            reader.skipPastColon();
            out_.information = System::toWide(reader.rest());
        }
    }

    void select(const std::string& key, LineReader& reader)
    {
        ScriptDeclaration d;
        d.type = 8;
        d.key = key;
        const std::string first = reader.field(',');
        // The first field is "label=default". Without exactly one '=' the whole field is the label
        // and the default is 0.
        const auto parts = splitAt(first, '=');
        d.label = System::toWide(parts.size() == 2 ? parts[0] : first);
        d.integer = parts.size() == 2 ? toInteger(parts[1]) : 0;
        while (!reader.atEnd()) {
            const std::string choice = reader.field(',');
            const auto pieces = splitAt(choice, '=');
            // The first malformed choice ends the list; choices behind it are dropped without an
            // error.
            if (choice.empty() || pieces.size() != 2)
                break;
            const int value = static_cast<int>(toInteger(pieces[1]));
            // Keeps the choices sorted by value while inserting. Of two choices with the same
            // value the first name stays.
            const auto place = std::lower_bound(d.choices.begin(), d.choices.end(), value,
                [](const std::pair<int, std::wstring>& c, int v) { return c.first < v; });
            if (place == d.choices.end() || place->first != value)
                d.choices.insert(place, { value, System::toWide(pieces[0]) });
        }
        const bool known
            = std::any_of(d.choices.begin(), d.choices.end(), [&](const auto& c) { return c.first == d.integer; });
        // A default that no choice has is replaced by the lowest value:
        // "--select@m:Mode=2,On=1,Off=0" ends with 0. Without choices the default stays as
        // written.
        if (!known && !d.choices.empty())
            d.integer = d.choices.front().first;
        add(std::move(d));
    }

    void dialog(LineReader& reader)
    {
        while (!reader.atEnd()) {
            // Entries have the form "label,key=value;". An empty label or key ends the directive
            // quietly, and the items read before it stay.
            std::string label = reader.field(',');
            if (label.empty())
                return;
            std::string entry = reader.raw('=');
            if (entry.empty())
                return;
            // Takes off a leading "local ", six characters with the blank, so "local size" and
            // "size" give the same key.
            if (entry.rfind("local ", 0) == 0)
                entry.erase(0, 6);
            const std::string value = reader.field(';');
            // The last four characters of the label may name the kind of item. "Glow/chk" with key
            // g becomes label "Glow" and key "@g"; with any other ending the label stays whole and
            // the key gets no '@'.
            const std::string kind = label.size() >= 4 ? label.substr(label.size() - 4) : std::string();
            if (kind == "/chk" || kind == "/col" || kind == "/fig") {
                label.resize(label.size() - 4);
                ScriptDeclaration d;
                d.key = "@" + entry;
                d.label = System::toWide(label);
                if (kind == "/chk") {
                    d.type = 102;
                    d.integer = toInteger(value) != 0;
                } else if (kind == "/col") {
                    d.type = 7;
                    // The colour may be written with or without quotes. They have to go first,
                    // since a quote is no hexadecimal digit.
                    d.integer = toInteger(unquoted(value), 16) & 0xFFFFFF;
                } else {
                    d.type = 17;
                    d.text = System::toWide(unquoted(value));
                }
                add(std::move(d));
            } else {
                add(valueItem(entry, System::toWide(label), value));
            }
        }
    }

private:
    ScriptDirectives& out_;
    const std::function<void(const std::string&)>& checkEngine_;
};

} // namespace

// Walks the text line by line and hands each directive to the parser, which fills out. Only lines
// with "--" in their first column count; indented ones are passed over.
ScriptDirectives ScriptDirectives::parse(
    std::string_view text, const std::function<void(const std::string&)>& checkEngine)
{
    ScriptDirectives out;
    Parser parser(out, checkEngine);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = ScriptLines::lineEnd(text, at);
        size_t next = ScriptLines::nextLineStart(text, end);
        const std::string_view line = text.substr(at, end - at);
        if (line.rfind("--", 0) == 0) {
            const auto word = std::find_if(
                std::begin(words), std::end(words), [&](std::string_view w) { return line.rfind(w, 0) == 0; });
            if (word != std::end(words)) {
                if (*word == "--[[") {
                    const size_t close = text.find("]]", at);
                    // Jumps to the line after the one holding "]]", so directives inside the block
                    // aren't read. If the block is never closed, only this line is skipped and the
                    // following ones are read as usual.
                    if (close != std::string_view::npos) {
                        next = ScriptLines::nextLineStart(text, ScriptLines::lineEnd(text, close));
                    }
                } else {
                    try {
                        parser.directive(line, *word);
                    } catch (const std::exception& e) {
                        // The first unreadable directive ends the reading. What was declared
                        // before it is returned together with the error, so a caller has to look
                        // at error to know whether the list is complete.
                        out.error = e.what();
                        return out;
                    }
                }
            }
        }
        at = next;
    }
    return out;
}

} // namespace Effect
