// Files written first into a hidden folder inside their destination folder and then
// moved into place together, so that an installation lands whole or changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Plugin {

class ModulePackageStaging {
public:
    // place: the function named in the errors.
    explicit ModulePackageStaging(const char* place);
    // Removes the staging folders with whatever they still hold and, unless commit()
    // succeeded, the destination folders that add() had to create.
    ~ModulePackageStaging();
    ModulePackageStaging(const ModulePackageStaging&) = delete;
    ModulePackageStaging& operator=(const ModulePackageStaging&) = delete;

    // Reserves a new file that commit() moves to root/relative ('/' separators; the
    // caller has made sure relative has no empty, "." or ".." names). Returns the path
    // at which to write it, inside the same file system as root.
    std::string add(const std::string& root, const std::string& relative);

    // Checks every destination first: no link, folder or special file at the name, no
    // file on the way and no folder link leading out of its root. Then moves the files
    // into place, replacing files of the same name. On any failure the files moved so
    // far are taken back, the replaced ones restored and the folders made removed,
    // and the error is thrown.
    void commit();

private:
    struct Root {
        std::string path;
        std::string real; // path with its links resolved
        std::string staging;
        bool created = false;
    };
    struct Item {
        size_t root = 0;
        std::string relative;
        std::string staged;
    };
    // What one move changed, to be undone in reverse order.
    struct Move {
        std::string target;
        std::string backup; // where the replaced file waits; empty when none was there
        bool placed = false;
    };

    void checkDestination(const Item& item) const;
    void makeFolders(const std::string& root, const std::string& relativeFolder);
    void rollBack();
    [[noreturn]] void fail(const char* message, const std::string& path) const;
    [[noreturn]] void failCall(const char* call, const std::string& path) const;

    const char* place_;
    std::vector<Root> roots_;
    std::vector<Item> items_;
    std::vector<Move> moves_;
    std::vector<std::string> madeFolders_;
    bool committed_ = false;
    bool keepStaging_ = false; // a replaced file could not be put back: it stays there
};

} // namespace Plugin
