/*
 * Makes a uniquely named directory under the system's temporary path, builds paths inside it and
 * deletes the whole tree in the destructor; a free function reads a file back byte for byte.
 */
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace TestSupport {

TempFolder::TempFolder(const std::string& prefix)
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the six X characters inside pattern, so path_ is taken from it only after
    // the call succeeds.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // Owner rights are added first, because a folder left without them could not be emptied;
    // errors go to ec, as a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::file(const std::string& name) const { return path_ + "/" + name; }

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    std::string full = file(name);
    // The name may hold subfolders, as in "a/b.txt", and ofstream does not create them.
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary);
    out << bytes;
    return full;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace TestSupport
