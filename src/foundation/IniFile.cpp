// The ini store: line grammar, typed conversions with located errors, and saving.
#include "foundation/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <locale.h>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/os/CodePage.h"
#include "platform/os/FileHandle.h"

namespace System {

namespace {

const std::string& emptyName()
{
    static const std::string name;
    return name;
}

const IniFile::Section& emptySection()
{
    static const IniFile::Section section;
    return section;
}

// A fixed list instead of std::isspace, which follows the process locale and is undefined for
// negative char values, such as UTF-8 bytes where char is signed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Larger than both bases used here (10 and 16), so any other character ends the digit loop.
    // Letters past F also get values of 16 or more and stop it in the same way.
    return 99;
}

// strtol's rule without the process locale: white space, a sign, digits up to the
// first other character; no digit or a value outside 32 bits fails.
bool parseIntBase(std::string_view text, int base, int& value)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long magnitude = 0;
    size_t digits = 0;
    for (; i < text.size() && digitValue(text[i]) < base; ++i, ++digits) {
        magnitude = magnitude * base + digitValue(text[i]);
        // Checked after each digit, so magnitude cannot overflow however long the text is.
        // 2147483648 itself is let through because it is valid after a minus sign; the range check
        // below refuses it without one.
        if (magnitude > 2147483648LL)
            return false;
    }
    // Counts digits rather than testing the magnitude, so "0" is accepted while "", "-" and "abc"
    // fail. "12abc" gives 12, since the loop just stops at the first other character.
    if (digits == 0)
        return false;
    long long result = negative ? -magnitude : magnitude;
    if (result > 2147483647LL || result < -2147483648LL)
        return false;
    value = static_cast<int>(result);
    return true;
}

locale_t cLocale()
{
    // Made once on first use and kept for the life of the process. With the C locale the decimal
    // point is a dot, even where the process locale uses a comma.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// strtod's rule (decimal, exponent, inf, nan, hexadecimal) in the C locale.
template <typename T, typename Convert> bool parseReal(std::string_view text, T& value, Convert convert)
{
    std::string copy(text); // the C conversions need a terminated text
    char* end = nullptr;
    errno = 0;
    T result = convert(copy.c_str(), &end, cLocale());
    // An end pointer still at the start means no number was found. ERANGE is tested because an
    // overflow otherwise comes back as an ordinary infinity, for example from "1e999"; errno is
    // cleared above so that an old error is not mistaken for one. On failure the caller's value
    // stays untouched.
    if (end == copy.c_str() || errno == ERANGE)
        return false;
    value = result;
    return true;
}

[[noreturn]] void throwConversion(const IniFile::VALUE& value, const char* place, const char* message)
{
    // The context goes through "%ls" rather than being the format itself, so a percent sign in a
    // path, section or key name is printed as it stands.
    std::wstring context = value.describe();
    throw Exception(place, message, L"%ls", context.c_str());
}

// The whole file; false with errno set when it is missing or cannot be read.
bool readWhole(const std::string& path, std::string& text)
{
    Platform::Os::FileHandle file;
    if (!file.open(path, Platform::Os::OpenMode::read))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        int64_t n = file.read(buffer, sizeof(buffer));
        if (n < 0)
            return false;
        text.append(buffer, static_cast<size_t>(n));
        // A read shorter than the buffer is taken as the end of the file. A file of exactly 64 KiB
        // therefore needs a second read, which returns 0 and appends nothing.
        if (static_cast<size_t>(n) < sizeof(buffer))
            return true;
    }
}

// Called for one line at a time, so a line that cannot be converted keeps its original bytes
// without affecting the other lines.
std::string ansiToUtf8(const std::string& line)
{
    std::string utf8;
    if (!Platform::Os::ansiToUtf8(line, utf8))
        return line;
    return utf8;
}

} // namespace

// ---------------------------------------------------------------------------
// Number rules

bool IniFile::parseInt(std::string_view text, int& value) { return parseIntBase(text, 10, value); }

bool IniFile::parseFloat(std::string_view text, float& value) { return parseReal(text, value, strtof_l); }

bool IniFile::parseDouble(std::string_view text, double& value) { return parseReal(text, value, strtod_l); }

// Its file pointer is null, so describe() gives an empty text for it, and a plain typed read of a
// missing key throws without naming a place. SectionRef::getValue() is the form that names the
// section and key.
const IniFile::VALUE& IniFile::emptyValue()
{
    static const VALUE value;
    return value;
}

// ---------------------------------------------------------------------------
// VALUE

bool IniFile::parseRGBA(const std::string& text, std::array<float, 4>& colour)
{
    // Only spaces are trimmed; a tab counts towards the length. The length is checked before
    // anything is parsed, so substr(i * 2, 2) below always has two characters to take.
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    size_t last = text.find_last_not_of(' ');
    std::string_view hex = std::string_view(text).substr(first, last - first + 1);
    if (hex.size() != 6 && hex.size() != 8)
        return false;
    // Alpha starts at 1, so a six-digit colour is opaque. "FF8000" gives 255/255, 128/255 and
    // 0/255, that is about 1, 0.502 and 0, with alpha left at 1. The result is copied out only
    // once every pair has parsed.
    std::array<float, 4> result { 0.0f, 0.0f, 0.0f, 1.0f };
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int component = 0;
        if (!parseIntBase(hex.substr(i * 2, 2), 16, component))
            return false;
        result[i] = static_cast<float>(component) / 255.0f;
    }
    colour = result;
    return true;
}

int IniFile::VALUE::toInt() const
{
    int result = 0;
    if (text.empty() || !parseInt(text, result))
        throwConversion(*this, "System::IniFile::VALUE::toInt", "ini file parameter invalid format(int) or undefined.");
    return result;
}

int IniFile::VALUE::toInt(int defaultValue) const
{
    // Only an empty text means "not set". A text that is present but malformed still throws, so a
    // typing error in a file is reported and not hidden by the default.
    if (text.empty())
        return defaultValue;
    int result = 0;
    if (!parseInt(text, result))
        throwConversion(*this, "System::IniFile::VALUE::toInt", "ini file parameter invalid format(int).");
    return result;
}

float IniFile::VALUE::toFloat() const
{
    float result = 0;
    if (text.empty() || !parseFloat(text, result))
        throwConversion(
            *this, "System::IniFile::VALUE::toFloat", "ini file parameter invalid format(float) or undefined.");
    return result;
}

float IniFile::VALUE::toFloat(float defaultValue) const
{
    if (text.empty())
        return defaultValue;
    float result = 0;
    if (!parseFloat(text, result))
        throwConversion(*this, "System::IniFile::VALUE::toFloat", "ini file parameter invalid format(float).");
    return result;
}

double IniFile::VALUE::toDouble() const
{
    double result = 0;
    if (text.empty() || !parseDouble(text, result))
        throwConversion(
            *this, "System::IniFile::VALUE::toDouble", "ini file parameter invalid format(double) or undefined.");
    return result;
}

std::wstring IniFile::VALUE::toString() const
{
    if (text.empty() || !isValidUtf8(text))
        throwConversion(
            *this, "System::IniFile::VALUE::toString", "ini file parameter invalid format(UTF8) or undefined.");
    return toWide(text);
}

std::wstring IniFile::VALUE::toString(const std::wstring& defaultValue) const
{
    if (text.empty())
        return defaultValue;
    // A text that is not UTF-8 would come back with replacement characters and be saved
    // so: the caller decides whether to refuse it.
    if (!isValidUtf8(text))
        throwConversion(*this, "System::IniFile::VALUE::toString", "ini file parameter invalid format(UTF8).");
    return toWide(text);
}

std::array<float, 4> IniFile::VALUE::toRGBA() const
{
    std::array<float, 4> colour {};
    // No separate test for an empty text is needed: parseRGBA() finds no character other than a
    // space in it and fails.
    if (!parseRGBA(text, colour))
        throwConversion(
            *this, "System::IniFile::VALUE::toRGBA", "ini file parameter invalid format(RGB) or undefined.");
    return colour;
}

std::array<float, 4> IniFile::VALUE::toRGBA(const std::array<float, 4>& defaultValue) const
{
    if (text.empty())
        return defaultValue;
    std::array<float, 4> colour {};
    if (!parseRGBA(text, colour))
        throwConversion(*this, "System::IniFile::VALUE::toRGBA", "ini file parameter invalid format(RGB).");
    return colour;
}

std::vector<IniFile::VALUE> IniFile::VALUE::split(const char* delimiter) const
{
    std::vector<VALUE> pieces;
    // A null delimiter means a comma. An empty one never matches, so the whole text comes back as
    // a single piece; searching for it would match at every position without advancing.
    std::string_view cut(delimiter ? delimiter : ",");
    size_t start = 0;
    for (;;) {
        size_t at = cut.empty() ? std::string::npos : text.find(cut, start);
        // The piece is added before the end test, so the text after the last delimiter is kept
        // too: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece. File and
        // line are copied, and the parent pointer lets describe() find the key.
        pieces.push_back(
            VALUE { text.substr(start, at == std::string::npos ? std::string::npos : at - start), file, this, line });
        if (at == std::string::npos)
            break;
        start = at + cut.size();
    }
    return pieces;
}

std::vector<std::string> IniFile::VALUE::splitComma() const
{
    std::vector<std::string> pieces;
    // Only the texts are copied out. The pieces, with their pointers to this value, last just
    // until the loop ends, so the result does not depend on this value's lifetime.
    for (const VALUE& piece : split(","))
        pieces.push_back(piece.text);
    return pieces;
}

std::wstring IniFile::VALUE::describe(int lineNumber) const
{
    if (!file)
        return {};
    try {
        std::wstring result;
        if (!file->path_.empty()) {
            result = L"file=" + file->path_;
            // A caller's line number wins over the stored one. The duplicate warning uses this to
            // point at the repeated line, while the value it describes holds the line of the
            // first.
            int shown = lineNumber != 0 ? lineNumber : line;
            if (shown != 0)
                result += L"(line " + std::to_wstring(shown) + L")";
        }
        // A split piece is found through the value it was cut from.
        const VALUE* owner = this;
        while (owner->parent)
            owner = owner->parent;
        // A value does not store its own key, so it is searched for by address through the whole
        // store. A copy of a stored value has another address and is described by file and line
        // only, unless its parent chain leads back to a stored one.
        for (const auto& [sectionName, keys] : file->sections_)
            for (const auto& [key, value] : keys)
                if (&value == owner || &value == this)
                    return result + L" section=" + toWide(sectionName) + L" key=" + toWide(key);
        return result;
    } catch (const std::exception&) {
        // This runs while an error message is being built; a second exception from here would take
        // the place of the error being reported.
        return {};
    }
}

// ---------------------------------------------------------------------------
// SectionRef

const IniFile::VALUE& IniFile::SectionRef::find(const std::string& key) const
{
    auto it = keys_->find(key);
    return it == keys_->end() ? emptyValue() : it->second;
}

const IniFile::VALUE& IniFile::SectionRef::getValue(const std::string& key) const
{
    auto it = keys_->find(key);
    if (it == keys_->end()) {
        // A view has no pointer to its store, so this message names the section and key but not
        // the file.
        std::wstring context = describe(key);
        throw Exception(
            "System::IniFile::SectionRef::getValue", "ini file parameter undefined.", L"%ls", context.c_str());
    }
    return it->second;
}

std::wstring IniFile::SectionRef::describe(const std::string& key) const
{
    return L" section=" + toWide(*name_) + L" key=" + toWide(key);
}

// ---------------------------------------------------------------------------
// The store

// Where the parsed text came from: decides the messages and the duplicate rule.
struct IniFile::Source {
    const std::wstring* path = nullptr; // as the caller gave it; null for a text in memory
    bool merge = false;
    bool ansi = false;
};

IniFile::IniFile() { sections_.max_load_factor(1.0f); }

IniFile::~IniFile()
{
    // An unreadable file blocks only this automatic save; an explicit saveFile() does not look at
    // the flag.
    if (!modified_ || unreadable_)
        return;
    try {
        saveFile(path_);
    } catch (const std::exception&) {
        // Already logged when the error was built; the old file is intact.
    }
}

void IniFile::loadFile(const std::wstring& path, bool merge, bool ansi)
{
    const std::wstring& expanded = path;
    if (!merge) {
        // Remembered before the read, so a store whose file does not exist yet still knows where
        // to save when it is destroyed. A merge leaves the path alone, and the store goes on
        // belonging to the file it was first loaded from.
        path_ = expanded;
        sections_.clear();
    }
    if (!merge)
        unreadable_ = false;
    std::string text;
    if (!readWhole(toNarrow(expanded), text)) {
        // Taken at once, before a later call can change errno.
        int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            return; // a missing file is an empty one
        // A file that exists but cannot be read must not be replaced by what little
        // the store holds: the modified store is then not saved when it goes.
        if (!merge)
            unreadable_ = true;
        Exception::fromErrno("Platform::Os::FileHandle::read", "System::IniFile::loadFile", code); // logs it
        return;
    }
    // The Source holds a pointer to the caller's path, which is enough because parse() uses it
    // only until it returns.
    parse(text, Source { &path, merge, ansi });
    Log::verbose("System::IniFile::loadFile", L"load ini file : %ls (section=%d)", expanded.c_str(),
        static_cast<int>(sections_.size()));
}

void IniFile::loadMemory(const char* text) { parse(text ? text : "", Source {}); }

void IniFile::loadText(std::string_view text) { parse(text, Source {}); }

void IniFile::parse(std::string_view text, const Source& source)
{
    // Null until the first header, so a key line before any section is reported as illegal. The
    // pointer stays valid while sections are added, because an unordered_map does not move its
    // elements when it rehashes.
    Section* current = nullptr;
    bool currentNamed = false;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view raw = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        // Counted before any line is skipped, so blank lines and comments are included and the
        // number matches what an editor shows.
        ++lineNumber;
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n'))
            raw.remove_suffix(1);
        // A semicolon starts a comment only as the very first character; after a key or a blank it
        // is part of the line.
        if (raw.empty() || raw.front() == ';')
            continue;
        std::string line(raw);
        if (source.ansi)
            line = ansiToUtf8(line);
        // The brackets must be the first and last characters of the line. A name seen before
        // continues its existing section. "[]" adds a section with an empty name, but currentNamed
        // then makes the key lines under it illegal.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string name = line.substr(1, line.size() - 2);
            currentNamed = !name.empty();
            current = &sections_[name];
            current->max_load_factor(1.0f);
            continue;
        }
        // Cut at the first equals sign with nothing trimmed: "a=b=c" gives key "a" and text "b=c",
        // and blanks around either part are kept.
        size_t equals = line.find('=');
        if (equals != std::string::npos && current && currentNamed) {
            std::string key = line.substr(0, equals);
            // try_emplace leaves an existing key alone, so the first value wins. That one rule
            // serves both duplicates in a file and merging, where a repeated key is expected and
            // gives no warning.
            auto [it, inserted]
                = current->try_emplace(key, VALUE { line.substr(equals + 1), this, nullptr, lineNumber });
            if (!inserted) {
                if (!source.path)
                    Log::warn("System::IniFile::loadMemory", "parameter duplicate key? line=%d", lineNumber);
                else if (!source.merge)
                    Log::warn("System::IniFile::loadFile", L"ini file parameter duplicate key? %ls",
                        it->second.describe(lineNumber).c_str());
            }
            continue;
        }
        if (source.path)
            Log::warn("System::IniFile::loadFile", L"ini file line illegal format. file=%ls(line %d)",
                source.path->c_str(), lineNumber);
        else
            Log::warn("System::IniFile::loadMemory", "illegal format. line=%d", lineNumber);
    }
}

// ---------------------------------------------------------------------------
// Save

namespace {
constexpr size_t saveBufferSize = 64 * 1024;
}

IniFile::Save::Save(const FilePath& path)
    : uncaught_(std::uncaught_exceptions())
{
    Log::verbose("System::IniFile::Save::Save", L"saveFile : %ls", path.wide().c_str());
    file_.open(path, File::modeWrite);
    buffer_.reserve(saveBufferSize);
}

IniFile::Save::Save(std::string& text)
    : memory_(&text)
    , uncaught_(std::uncaught_exceptions())
{
}

IniFile::Save::~Save()
{
    // A memory writer is not flushed here, so its last text, up to the buffer size, reaches the
    // target string only through close().
    if (memory_)
        return;
    // A writer being left by an exception has not finished its text: the file's own
    // destructor then throws the new text away and keeps the old file.
    if (!file_.isOpen() || std::uncaught_exceptions() > uncaught_)
        return;
    try {
        close();
    } catch (const std::exception&) {
        // Logged when it was built; the old file is intact.
    }
}

void IniFile::Save::writeSection(std::string_view name)
{
    writeText("[");
    writeText(name);
    writeText("]\r\n");
}

void IniFile::Save::writeValue(std::string_view key, std::string_view text)
{
    writeText(key);
    writeText("=");
    writeText(text);
    writeText("\r\n");
}

void IniFile::Save::writeValue(std::string_view key, std::wstring_view text) { writeValue(key, toNarrow(text)); }

void IniFile::Save::writeText(std::string_view text)
{
    // Appended first and tested afterwards, so a text longer than the buffer size is taken whole
    // and goes out in one write.
    buffer_.append(text);
    if (buffer_.size() >= saveBufferSize)
        flush();
}

void IniFile::Save::flush()
{
    if (buffer_.empty())
        return;
    if (memory_)
        memory_->append(buffer_);
    else
        file_.write(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void IniFile::Save::close()
{
    if (memory_) {
        flush();
        return;
    }
    // Makes a repeated close harmless once the file is no longer open.
    if (!file_.isOpen())
        return;
    // The rest of the text has to reach the file before file_.close(), which ends the writing.
    flush();
    file_.close();
}

// ---------------------------------------------------------------------------
// Store saving

void IniFile::saveFile(const std::wstring& path)
{
    // Sections and keys come out in the hash maps' order, not the order they were read in. Comment
    // lines are not written, since parse() never stores them.
    Save save(path);
    for (const auto& [name, keys] : sections_) {
        save.writeSection(name);
        for (const auto& [key, value] : keys)
            save.writeValue(key, std::string_view(value.text));
    }
    // Closed explicitly so that a failure reaches the caller; the destructor would swallow it.
    save.close();
}

IniFile::VALUE& IniFile::getValue(const std::string& section, const std::string& key)
{
    auto [sectionIt, newSection] = sections_.try_emplace(section);
    if (newSection)
        sectionIt->second.max_load_factor(1.0f);
    auto [keyIt, newKey] = sectionIt->second.try_emplace(key, VALUE { std::string(), this, nullptr, 0 });
    return keyIt->second;
}

IniFile::SectionRef IniFile::getSection(const std::string& name) const
{
    auto it = sections_.find(name);
    // The view of a missing section has an empty name, not the one asked for. A view of an
    // existing section points into the map and must not be used after that section is removed.
    if (it == sections_.end())
        return SectionRef(&emptyName(), &emptySection());
    return SectionRef(&it->first, &it->second);
}

IniFile::SectionRef IniFile::getIndexedSection(const char* name, int index) const
{
    char buffer[64];
    // For "Item" and 3 this looks up "Item.3". snprintf cuts the result at 63 characters, so name
    // and index together have to fit in that.
    std::snprintf(buffer, sizeof(buffer), "%s.%d", name ? name : "", index);
    return getSection(buffer);
}

} // namespace System
