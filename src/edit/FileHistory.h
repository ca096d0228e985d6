// A list of file paths, newest first, with its maximum length and the trimming rule shared
// by the recent-project list and the backup list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Edit {

class FileHistory {
public:
    FileHistory() = default;
    virtual ~FileHistory() = default;
    FileHistory(const FileHistory&) = delete;
    FileHistory& operator=(const FileHistory&) = delete;

    // Refills the list from its store / writes it back; the base keeps no store.
    virtual void load() { }
    virtual void save() { }
    // Called for each entry that trimming drops.
    virtual void onRemove(const std::wstring& path) { (void)path; }

    // Puts a path with a file name at the front, dropping equal entries (exact comparison),
    // and trims the list. A path without a file name is ignored.
    void addFile(const std::wstring& path);
    // Drops the oldest entries while the list is longer than the maximum.
    void trimList();
    // Sets the maximum (held to 0..100) and trims.
    void setMaximum(int value);

    std::vector<const std::wstring*> getFileList() const;
    // The n-th entry (0 = newest), or "" outside the list.
    std::wstring getFile(int n) const;

    int32_t maximum = 100;
    std::vector<std::wstring> entries;
};

} // namespace Edit
