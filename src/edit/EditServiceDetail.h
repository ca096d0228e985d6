// What the edit service's files share: text and path helpers and the live instance.
#pragma once

#include <atomic>
#include <exception>
#include <string>

#include "edit/EditServiceUi.h"
#include "foundation/FilePath.h"

namespace Edit {

class EditService;
class Scene;

namespace ServiceDetail {

// The one service alive, for the fatal-fault path.
extern std::atomic<EditService*> liveService;

// The text in the user's language when a translation is loaded.
const wchar_t* translated(const wchar_t* text);
std::wstring expanded(std::wstring path);
// True when the path names something after its last folder separator.
bool hasFileName(const std::wstring& path);
bool equalsNoCase(const std::wstring& a, const std::wstring& b);
// Copies a finished file to another place all or nothing: the copy is written beside the
// target and renamed over it, so an old target survives any failure.
void copyWholeFile(const std::wstring& from, const std::wstring& to);
// The folder part of an expanded path, "." for a bare name.
std::string folderOf(const std::wstring& path);
// What saves killed part-way left in a folder.
void removeStaleTemporaryFiles(const std::string& folder, const char* function);
bool isFile(const System::FilePath& path);
// Why a write failed, in the system's words where a file call failed (disk full, no
// permission, a folder that is a file); System::FileFailure is cleared before the write.
std::string failureReason(const std::exception& e);
// The recover copy of the run of process pid in the settings folder appData: the prefix,
// the process number, the suffix.
inline constexpr char recoverCopyPrefix[] = "recover-";
inline constexpr char recoverCopySuffix[] = ".vtp2";
std::wstring recoverCopyPath(const std::wstring& appData, int pid);
// Gives the scene the size, rates and background chosen in a scene dialog (not its name).
void applySceneFormat(Scene& scene, const SceneSettings& values);

} // namespace ServiceDetail
} // namespace Edit
