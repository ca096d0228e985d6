// The shared list rules of the file histories.
#include "edit/FileHistory.h"

#include <algorithm>

namespace Edit {

void FileHistory::addFile(const std::wstring& path)
{
    // Only a forward slash separates: "a/b" and "b" have a file name, "a/" and "" do not.
    const auto slash = path.find_last_of(L'/');
    const bool hasName = slash == std::wstring::npos ? !path.empty() : slash + 1 < path.size();
    if (!hasName)
        return;
    std::erase(entries, path);
    entries.insert(entries.begin(), path);
    trimList();
}

void FileHistory::trimList()
{
    // A negative maximum counts as 0; cast directly, it would become a huge size and nothing would
    // be trimmed.
    while (entries.size() > static_cast<size_t>(std::max(maximum, 0))) {
        // Copied because pop_back destroys the entry before onRemove gets the path.
        const std::wstring oldest = entries.back();
        entries.pop_back();
        onRemove(oldest);
    }
}

void FileHistory::setMaximum(int value)
{
    maximum = std::clamp(value, 0, 100);
    trimList();
}

// The pointers refer into entries and are valid only until the list changes.
std::vector<const std::wstring*> FileHistory::getFileList() const
{
    std::vector<const std::wstring*> list;
    for (const auto& entry : entries)
        list.push_back(&entry);
    return list;
}

std::wstring FileHistory::getFile(int n) const
{
    if (n < 0 || static_cast<size_t>(n) >= entries.size())
        return {};
    return entries[static_cast<size_t>(n)];
}

} // namespace Edit
