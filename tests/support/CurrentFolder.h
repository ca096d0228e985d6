// Makes a folder the working folder for one test, so that relative paths start there, and
// puts the previous one back afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace TestSupport {

class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& path)
        : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~CurrentFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

} // namespace TestSupport
