/*
 * Builds a line of text in a fixed buffer inside the object and sends it to stderr with plain
 * write calls. The stream operators and hex convert their values by hand and append through put,
 * which drops what no longer fits, so no conversion can fail or allocate. A separate static lookup
 * scans the process's memory map line by line, using only stack buffers, and yields the file name
 * for an address, which the caller can then append like other text.
 */
#include "plugin/FatalFaultHandlerLine.h"

#include <fcntl.h>
#include <unistd.h>

namespace Plugin {

namespace {

// Reads a hexadecimal number; text moves past it.
uintptr_t readHex(const char*& text)
{
    // Takes lower-case digits only, and leaves text on the first character that is not one, such
    // as the '-' between start and end.
    uintptr_t value = 0;
    for (;; ++text) {
        const char c = *text;
        if (c >= '0' && c <= '9')
            value = value * 16 + uintptr_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + uintptr_t(c - 'a' + 10);
        else
            return value;
    }
}

// The file name of the mapping in the line "start-end perms offset device inode path"
// when it holds address.
bool mappingName(const char* line, uintptr_t address, char* name, size_t size)
{
    const uintptr_t start = readHex(line);
    if (*line++ != '-')
        return false;
    const uintptr_t end = readHex(line);
    // The end address is exclusive: where one mapping ends at the address the next one starts at,
    // only the second matches.
    if (address < start || address >= end)
        return false;
    for (int field = 0; field < 4; ++field) { // perms, offset, device, inode
        while (*line == ' ')
            ++line;
        while (*line && *line != ' ')
            ++line;
    }
    while (*line == ' ')
        ++line;
    // The path runs to the end of the line, so spaces in it are kept. Only the part after the last
    // slash is copied, cut to size - 1 characters.
    const char* base = line;
    for (const char* p = line; *p; ++p)
        if (*p == '/')
            base = p + 1;
    size_t n = 0;
    for (; base[n] && n + 1 < size; ++n)
        name[n] = base[n];
    name[n] = '\0';
    // An anonymous mapping has no path: name is then empty and the result false.
    return n > 0;
}

} // namespace

FatalFaultHandlerLine& FatalFaultHandlerLine::operator<<(const char* text)
{
    for (; text && *text; ++text)
        put(*text);
    return *this;
}

FatalFaultHandlerLine& FatalFaultHandlerLine::operator<<(const wchar_t* text)
{
    for (; text && *text; ++text) {
        // Each wide character is taken as a whole code point. U+20AC falls in the three-byte range
        // and becomes E2 82 AC.
        const auto c = static_cast<uint32_t>(*text);
        if (c < 0x80) {
            put(char(c));
        } else if (c < 0x800) {
            put(char(0xC0 | (c >> 6)));
            put(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            put(char(0xE0 | (c >> 12)));
            put(char(0x80 | ((c >> 6) & 0x3F)));
            put(char(0x80 | (c & 0x3F)));
        } else {
            put(char(0xF0 | (c >> 18)));
            put(char(0x80 | ((c >> 12) & 0x3F)));
            put(char(0x80 | ((c >> 6) & 0x3F)));
            put(char(0x80 | (c & 0x3F)));
        }
    }
    return *this;
}

FatalFaultHandlerLine& FatalFaultHandlerLine::operator<<(long number)
{
    char digits[24];
    int n = 0;
    const bool negative = number < 0;
    // Negating as unsigned also works for the smallest long, whose positive value does not fit a
    // long.
    unsigned long value = negative ? 0ul - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
    // Digits come out lowest first and are put in reverse below; the do loop makes zero print as
    // "0".
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    if (negative)
        put('-');
    while (n)
        put(digits[--n]);
    return *this;
}

FatalFaultHandlerLine& FatalFaultHandlerLine::hex(uintptr_t value)
{
    put('0');
    put('x');
    for (int shift = int(sizeof value * 8) - 4; shift >= 0; shift -= 4)
        put("0123456789abcdef"[(value >> shift) & 0xF]);
    return *this;
}

void FatalFaultHandlerLine::write()
{
    put('\n');
    for (size_t done = 0; done < length_;) {
        // write may take only part of the text, so the loop goes on from where it stopped.
        const ssize_t n = ::write(STDERR_FILENO, text_ + done, length_ - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
}

void FatalFaultHandlerLine::moduleOf(const void* address, char* name, size_t size)
{
    // name needs room for at least the terminator, and stays empty when the map cannot be opened.
    name[0] = '\0';
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char chunk[4096];
    char line[1024];
    size_t length = 0;
    bool found = false;
    for (ssize_t n; !found && (n = ::read(maps, chunk, sizeof chunk)) > 0;) {
        for (ssize_t i = 0; i < n && !found; ++i) {
            if (chunk[i] != '\n') {
                // A line can straddle two reads, so it is gathered in its own buffer across
                // chunks. Characters past 1023 are dropped, which can only shorten a long path, as
                // the addresses come first.
                if (length + 1 < sizeof line)
                    line[length++] = chunk[i];
                continue;
            }
            line[length] = '\0';
            length = 0;
            found = mappingName(line, reinterpret_cast<uintptr_t>(address), name, size);
        }
    }
    ::close(maps);
}

} // namespace Plugin
