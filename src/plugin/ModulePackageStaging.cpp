// Staged installation: write beside the destination, check, move together, undo on failure.
#include "plugin/ModulePackageStaging.h"

#include <cerrno>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/os/DirectoryListing.h"
#include "platform/os/ErrorText.h"
#include "platform/os/FileSystem.h"
#include "plugin/PackageLeftovers.h"

namespace Plugin {
namespace {

using Platform::Os::PathKind;

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isInside(const std::string& path, const std::string& folder)
{
    return path == folder || System::startsWith(path, folder == "/" ? folder : folder + "/");
}

} // namespace

ModulePackageStaging::ModulePackageStaging(const char* place)
    : place_(place)
{
}

ModulePackageStaging::~ModulePackageStaging()
{
    for (const Root& root : roots_) {
        if (keepStaging_) {
            System::Log::error(place_, "replaced files are kept in %s", root.staging.c_str());
            continue;
        }
        // Only our own files are in there: staged entries not moved, the replaced files
        // of a committed install, a writer's unfinished temporary file and the marker.
        std::vector<Platform::Os::DirectoryEntry> files;
        if (Platform::Os::listDirectory(root.staging, "*", files))
            for (const auto& file : files)
                Platform::Os::deleteFile(root.staging + "/" + file.name);
        if (!Platform::Os::deleteFolder(root.staging))
            System::Log::error(place_, "cannot remove the staging folder %s", root.staging.c_str());
    }
    if (!committed_)
        for (auto root = roots_.rbegin(); root != roots_.rend(); ++root)
            if (root->created)
                Platform::Os::deleteFolder(root->path);
}

std::string ModulePackageStaging::add(const std::string& root, const std::string& relative)
{
    size_t index = 0;
    while (index < roots_.size() && roots_[index].path != root)
        ++index;
    if (index == roots_.size()) {
        Root added { root, {}, {}, false };
        if (Platform::Os::pathKind(root) == PathKind::missing) {
            if (errno != ENOENT)
                failCall("lstat", root);
            // Removed again when nothing lands in it.
            if (!Platform::Os::createFolder(root))
                failCall("mkdir", root);
            added.created = true;
        }
        if (!Platform::Os::isDirectory(root))
            fail("package install folder is not a folder", root);
        if (!Platform::Os::realPath(root, added.real))
            failCall("realpath", root);
        // Inside the destination, so that moving a file into place is a rename; the
        // leading '.' keeps every folder scan away from it.
        added.staging = root + "/.vt2pak-XXXXXX";
        if (!Platform::Os::createPrivateFolder(added.staging)) {
            const int code = errno;
            if (added.created)
                Platform::Os::deleteFolder(root);
            errno = code;
            failCall("mkdtemp", root);
        }
        // Should this run be killed, the next start knows the folder as ours.
        PackageLeftovers::mark(added.staging);
        roots_.push_back(std::move(added));
    }
    items_.push_back({ index, relative, roots_[index].staging + "/" + std::to_string(items_.size()) });
    return items_.back().staged;
}

void ModulePackageStaging::checkDestination(const Item& item) const
{
    const Root& root = roots_[item.root];
    const std::vector<std::wstring> names = System::splitString(System::toWide(item.relative), L'/');
    std::string path = root.path;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        path += "/" + System::toNarrow(names[i]);
        const PathKind kind = Platform::Os::pathKind(path);
        if (kind == PathKind::missing) {
            if (errno != ENOENT)
                failCall("lstat", path);
            break; // made by the move; nothing can stand below it yet
        }
        if (kind == PathKind::link) {
            // A folder link that stays inside the destination is the user's own order;
            // one that leads elsewhere would carry the file out.
            std::string real;
            if (!Platform::Os::realPath(path, real) || !isInside(real, root.real) || !Platform::Os::isDirectory(real))
                fail("package install destination is a link", path);
        } else if (kind != PathKind::folder) {
            fail("package install folder is not a folder", path);
        }
    }
    const std::string target = root.path + "/" + item.relative;
    switch (Platform::Os::pathKind(target)) {
    case PathKind::missing:
        if (errno != ENOENT)
            failCall("lstat", target);
        break;
    case PathKind::file:
        break;
    case PathKind::link:
        // Writing through it would change a file somewhere else.
        fail("package install destination is a link", target);
    default:
        fail("package install destination is not a file", target);
    }
}

void ModulePackageStaging::makeFolders(const std::string& root, const std::string& relativeFolder)
{
    if (relativeFolder.empty())
        return;
    std::string path = root;
    for (const std::wstring& name : System::splitString(System::toWide(relativeFolder), L'/')) {
        path += "/" + System::toNarrow(name);
        if (Platform::Os::pathKind(path) != PathKind::missing)
            continue; // checked before the first move
        if (!Platform::Os::createFolder(path))
            failCall("mkdir", path);
        madeFolders_.push_back(path);
    }
}

void ModulePackageStaging::commit()
{
    for (const Item& item : items_)
        checkDestination(item);
    try {
        for (size_t i = 0; i < items_.size(); ++i) {
            const Item& item = items_[i];
            const Root& root = roots_[item.root];
            makeFolders(root.path, folderOf(item.relative));
            Move& move = moves_.emplace_back();
            move.target = root.path + "/" + item.relative;
            const PathKind kind = Platform::Os::pathKind(move.target);
            if (kind == PathKind::file) {
                const std::string backup = root.staging + "/old-" + std::to_string(i);
                // Where it came from: should this run be killed before the move is undone
                // or done, the next start puts it back.
                Platform::Os::replaceFile(backup + ".from", move.target.data(), move.target.size());
                if (!Platform::Os::movePath(move.target, backup))
                    failCall("rename", move.target);
                move.backup = backup;
            } else if (kind != PathKind::missing) {
                // Something came in between, or an earlier entry of this package took the name.
                fail("package install destination is not a file", move.target);
            }
            if (!Platform::Os::movePath(item.staged, move.target))
                failCall("rename", move.target);
            move.placed = true;
        }
    } catch (const std::exception&) {
        rollBack();
        throw;
    }
    committed_ = true;
}

void ModulePackageStaging::rollBack()
{
    for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) {
        if (move->placed && !Platform::Os::deleteFile(move->target))
            System::Log::error(place_, "cannot take back %s", move->target.c_str());
        if (!move->backup.empty() && !Platform::Os::movePath(move->backup, move->target)) {
            System::Log::error(place_, "cannot restore %s (kept as %s)", move->target.c_str(), move->backup.c_str());
            keepStaging_ = true;
        }
    }
    moves_.clear();
    for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder)
        Platform::Os::deleteFolder(*folder);
    madeFolders_.clear();
}

void ModulePackageStaging::fail(const char* message, const std::string& path) const
{
    throw System::Exception(place_, message, L"%ls", System::toWide(path).c_str());
}

void ModulePackageStaging::failCall(const char* call, const std::string& path) const
{
    const int code = Platform::Os::lastError();
    // Every text goes in wide: a narrow argument of a wide format is read in the C locale.
    throw System::Exception(place_, "package install failed", L"%ls() failed: %ls\n%ls", System::toWide(call).c_str(),
        System::toWide(path).c_str(), System::toWide(Platform::Os::errorText(code)).c_str());
}

} // namespace Plugin
