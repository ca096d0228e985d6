// A temporary folder that exists for the life of the object and is removed with it.
#pragma once

#include <string>

namespace TestSupport {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "vetrel2-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Writes bytes to path()/name and returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// Whole contents of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

} // namespace TestSupport
