// System::Zip: lists the files inside a zip archive (nothing is extracted).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace System {

class Zip {
public:
    ~Zip();
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    // The archive at path, or null when it cannot be read as a zip archive.
    static std::unique_ptr<Zip> openFile(const std::wstring& path);

    // Appends the path of every file entry, in the archive's order, exactly as
    // stored ("/" between folder names); folder entries are left out. Names not
    // marked as UTF-8 are decoded from the legacy code page (CP932).
    void getFileList(std::vector<std::wstring>& out) const;

private:
    struct Archive;
    explicit Zip(std::unique_ptr<Archive> archive);

    std::unique_ptr<Archive> archive_;
};

} // namespace System
