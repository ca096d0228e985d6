#include "platform/os/CodePage.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <iconv.h>
#include <vector>

namespace Platform::Os {

namespace {

constexpr const char* ansiCodePage = "CP932";
constexpr const char* wideCode = "WCHAR_T";
constexpr const char* utf8Code = "UTF-8";

// How many input bytes an unconvertible unit at text takes up (at least one).
using UnitLength = std::function<size_t(const char* text, size_t left)>;

size_t singleByte(const char*, size_t) { return 1; }

size_t wideUnit(const char*, size_t left) { return left < sizeof(wchar_t) ? left : sizeof(wchar_t); }

// A whole valid UTF-8 sequence (which the target cannot hold) or one stray byte.
size_t utf8Unit(const char* text, size_t left)
{
    auto b = static_cast<unsigned char>(text[0]);
    size_t length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    if (length > left)
        return 1;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80)
            return 1;
    return length;
}

const iconv_t invalid = reinterpret_cast<iconv_t>(-1);

// Opening a converter costs more than converting a line, and legacy files are converted
// line by line, so each thread keeps the converters it has opened.
class Converters {
public:
    ~Converters()
    {
        for (auto& entry : entries_)
            iconv_close(entry.cd);
    }
    iconv_t get(const char* to, const char* from)
    {
        for (auto& entry : entries_) {
            if (entry.to == to && entry.from == from) {
                iconv(entry.cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
                return entry.cd;
            }
        }
        iconv_t cd = iconv_open(to, from);
        if (cd != invalid)
            entries_.push_back({ to, from, cd });
        return cd;
    }

private:
    struct Entry {
        const char* to; // the constants of this file, compared by address
        const char* from;
        iconv_t cd;
    };
    std::vector<Entry> entries_;
};

iconv_t converter(const char* to, const char* from)
{
    thread_local Converters converters;
    return converters.get(to, from);
}

// Converts everything it can; each unit iconv refuses becomes replacement in the output.
bool convert(const char* to, const char* from, const char* input, size_t size, std::string& output,
    std::string_view replacement, const UnitLength& unitLength)
{
    output.clear();
    iconv_t cd = converter(to, from);
    if (cd == invalid)
        return false;
    char* in = const_cast<char*>(input);
    size_t inLeft = size;
    char buffer[1024];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof(buffer);
        size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<size_t>(out - buffer));
        if (result != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (errno != EILSEQ && errno != EINVAL)
            return false;
        // Invalid or unconvertible input, or a sequence cut off by the end of the text.
        size_t skip = unitLength(in, inLeft);
        in += skip;
        inLeft -= skip;
        output.append(replacement);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state the target encoding keeps.
    char* out = buffer;
    size_t outLeft = sizeof(buffer);
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    output.append(buffer, static_cast<size_t>(out - buffer));
    return true;
}

} // namespace

bool ansiToUtf8(std::string_view ansi, std::string& utf8)
{
    return convert(utf8Code, ansiCodePage, ansi.data(), ansi.size(), utf8, "\xEF\xBF\xBD", singleByte);
}

bool ansiToWide(std::string_view ansi, std::wstring& wide)
{
    wide.clear();
    static const wchar_t replacement = 0xFFFD;
    std::string bytes;
    if (!convert(wideCode, ansiCodePage, ansi.data(), ansi.size(), bytes,
            std::string_view(reinterpret_cast<const char*>(&replacement), sizeof(replacement)), singleByte))
        return false;
    wide.resize(bytes.size() / sizeof(wchar_t));
    std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(wchar_t));
    return true;
}

bool utf8ToAnsi(std::string_view utf8, std::string& ansi)
{
    return convert(ansiCodePage, utf8Code, utf8.data(), utf8.size(), ansi, "?", utf8Unit);
}

bool wideToAnsi(std::wstring_view wide, std::string& ansi)
{
    return convert(ansiCodePage, wideCode, reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t),
        ansi, "?", wideUnit);
}

} // namespace Platform::Os
