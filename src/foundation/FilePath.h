// System::FilePath: a file path in the program's wide form and in the OS form (UTF-8)
// that the platform's file calls take.
#pragma once

#include <string>

namespace System {

// The OS form is made once, when the value is made, so a path handed through several file
// calls (exists, is it a folder, open) is not converted again by each. The path is taken as
// it is: path variables were expanded by whoever received it, never again here.
class FilePath {
public:
    // Implicit, so that a caller holding only the wide text can pass it straight on.
    FilePath(std::wstring path);
    FilePath(const wchar_t* path);

    const std::wstring& wide() const { return wide_; }
    const std::string& os() const { return os_; }

private:
    std::wstring wide_;
    std::string os_;
};

} // namespace System
