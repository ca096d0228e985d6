// Project files (*.vtp2) and scene files (*.scene): the whole-file writers and readers, and
// the relinking of effect file paths after a project moved.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/FilePath.h"
#include "foundation/IniFile.h"

namespace Edit {

class Project;
class Scene;

// Every path given here is used as it is: the edit service expanded its variables when it
// received it, and expanding again would take a folder named like a variable for that variable.
class ProjectFile {
public:
    static constexpr int version = 2002600;
    // Files larger than this are refused before they are read into memory.
    static constexpr int64_t sizeLimit = int64_t(256) << 20;
    // Layer slots a file may make across all its scenes.
    static constexpr int64_t slotLimit = 1000000;

    // Writes the whole project. The file is written beside the target and then put in its
    // place, so a failed write leaves the old file as it was; the failure is thrown.
    static void saveProjectFile(const Project& project, const System::FilePath& path);
    // The same bytes in memory, to be written by another thread.
    static std::string projectText(const Project& project);
    // Reads a file into a cleared project that has its root scene. Errors outside an object
    // section are thrown; an object that fails is dropped and the result says so.
    struct LoadResult {
        bool partial = false; // some object sections were dropped
    };
    static LoadResult loadProjectFile(Project& project, const System::FilePath& path);
    // The message of the failure for a file that holds no project at all: a text of the
    // message table, which the box that shows it translates.
    static constexpr const char* notProjectFile = "プロジェクトファイルではありません";
    // The same from a store already read. cutInside: the section of the line the file ends
    // inside (see readIniFile); a file cut there lost that section's end and all after it.
    static LoadResult loadProjectIni(
        Project& project, const System::IniFile& ini, const std::optional<std::string>& cutInside = std::nullopt);

    static void saveSceneFile(const System::FilePath& path, const Scene& scene);
    // Reads a scene file into a fresh scene, which keeps its own id.
    static LoadResult loadSceneFile(const System::FilePath& path, Scene& scene);

    // Reads a text file into the ini store without touching the file. A missing, unreadable
    // or oversized file throws. ansi: the legacy code page instead of UTF-8.
    static void readIniFile(System::IniFile& ini, const System::FilePath& path, bool ansi, const char* place);
    // The same, telling a file that ends inside a line: every line this program writes ends
    // with a line end, so such a file was cut short while it was written or copied. Gives the
    // name of the section that line belongs to (for a section header cut short, the section
    // above it; "" for a line before any section), nothing when the file ends with a line end.
    static std::optional<std::string> readIniFileCut(
        System::IniFile& ini, const System::FilePath& path, bool ansi, const char* place);
    // The same answer for a text already read.
    static std::optional<std::string> sectionCutInside(std::string_view text);

    // After a project moved from oldPath to newPath: item paths under the old folder whose
    // file is missing move under the new folder, once askRelink agrees (asked once per run).
    using AskRelink = std::function<bool()>;
    static void updateEffectItemFilePath(
        Project& project, const std::wstring& newPath, const std::wstring& oldPath, const AskRelink& askRelink);

private:
    static void writeProject(const Project& project, System::IniFile::Save& file);
};

} // namespace Edit
