/*
 * Lists the entries of one folder that match a wildcard, and offers the same matching and order
 * for single names. Names are decoded from UTF-8 to code points and lower-cased before they are
 * compared, so matching and sorting agree on what counts as the same letter. A listing reads the
 * folder to its end, keeps the matches with their size and time, and sorts them afterwards by
 * their folded names.
 */
#include "platform/os/DirectoryListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

#include "platform/os/TextCase.h"

namespace Platform::Os {

namespace {

// Decodes UTF-8 to code points; a byte that starts no valid sequence stands for itself
// (as 0xDC00 + byte), so names that are not UTF-8 still compare and match consistently.
std::u32string decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // Tested before the loop so that text[i + k] stays inside the text: a sequence cut off at
        // the end counts as invalid.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (t & 0x3F);
        }
        static constexpr char32_t minimum[] = { 0, 0x80, 0x800, 0x10000 };
        // Overlong forms and surrogates are refused too. C3 A9 gives (3 << 6) | 0x29 = 0xE9, but
        // C0 AF gives 0x2F, below the minimum 0x80, and becomes 0xDCC0, then 0xDCAF. With
        // surrogates refused, no decoded character equals the value of an invalid byte.
        if (valid && extra > 0 && (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out += static_cast<char32_t>(0xDC00 + b);
            ++i;
        } else {
            out += c;
            i += static_cast<size_t>(extra) + 1;
        }
    }
    return out;
}

std::u32string folded(std::string_view text)
{
    std::u32string out = decode(text);
    for (auto& c : out)
        c = lowerCase(c);
    return out;
}

// Iterative wildcard match with one back-tracking point per '*'.
bool matchFolded(const std::u32string& pattern, const std::u32string& name)
{
    size_t p = 0, n = 0, starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string::npos) {
            // On a mismatch the last '*' takes one character more and the rest of the pattern is
            // tried again. With "a*b" on "axbb" the first 'b' matches but leaves a 'b' over, so
            // the run grows to "xb" and the last 'b' matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

// The pattern must already be folded; only the name is folded here. "*.*" fails on "readme" at
// first, then is cut to "*" and matches.
bool matchPrepared(const std::u32string& pattern, std::string_view name)
{
    std::u32string foldedName = folded(name);
    if (matchFolded(pattern, foldedName))
        return true;
    // "name.*" also matches "name" without any extension.
    if (pattern.size() >= 2 && pattern.ends_with(U".*") && foldedName.find(U'.') == std::u32string::npos)
        return matchFolded(pattern.substr(0, pattern.size() - 2), foldedName);
    return false;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

} // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) { return matchPrepared(folded(pattern), name); }

int compareNames(std::string_view a, std::string_view b)
{
    std::u32string fa = folded(a), fb = folded(b);
    if (fa != fb)
        return fa < fb ? -1 : 1;
    int bytes = a.compare(b);
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

bool listDirectory(const std::string& folder, std::string_view pattern, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir)
        return false;
    const std::u32string prepared = folded(pattern);
    int folderFd = dirfd(dir.get());
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared every time because a failed fstatat below may have left a value in it.
        errno = 0;
        dirent* entry = readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                return false;
            break;
        }
        std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !matchPrepared(prepared, name))
            continue;
        struct stat info;
        // Looked up relative to the open folder, so no path has to be built; the flag 0 follows
        // links.
        if (fstatat(folderFd, entry->d_name, &info, 0) != 0)
            continue;
        DirectoryEntry found;
        found.name = entry->d_name;
        found.isDirectory = S_ISDIR(info.st_mode);
        found.size = static_cast<uint64_t>(info.st_size);
        found.writeTime = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        entries.push_back(std::move(found));
    }
    // Each name is folded once, not at every comparison.
    std::vector<std::pair<std::u32string, DirectoryEntry>> keyed;
    keyed.reserve(entries.size());
    for (auto& entry : entries) {
        // The key is made in its own statement, before the entry and its name are moved away.
        std::u32string key = folded(entry.name);
        keyed.emplace_back(std::move(key), std::move(entry));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.name < b.second.name;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        entries[i] = std::move(keyed[i].second);
    return true;
}

} // namespace Platform::Os
