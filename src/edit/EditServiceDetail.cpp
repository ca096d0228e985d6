// The edit service's shared text and path helpers.
#include "edit/EditServiceDetail.h"

#include <vector>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/File.h"
#include "foundation/FileFailure.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "platform/os/ErrorText.h"
#include "platform/os/TemporaryFiles.h"
#include "platform/os/TextCase.h"

namespace Edit::ServiceDetail {

// Gives the service's load, save and recovery code its common ground: wide paths with '/' as
// separator, message texts and whole-file steps. Paths are expanded first and turned narrow only
// where a file call needs it. failureReason relies on state outside its argument, the last file
// failure code, so loading and writing clear that code before they begin. The pointer below starts
// null, and the fatal-fault path gives up when it still is.
std::atomic<EditService*> liveService { nullptr };

std::string failureReason(const std::exception& e)
{
    // A recorded code wins over the exception's text, so one left from an earlier operation would
    // be given as the reason.
    if (const int code = System::FileFailure::last())
        return Platform::Os::errorText(code);
    // Keeps the first line only; without a newline find gives npos and the whole text stays.
    const std::string text = e.what();
    return text.substr(0, text.find('\n'));
}

// With no translation the argument itself comes back, so its storage must outlive the use of the
// result.
const wchar_t* translated(const wchar_t* text)
{
    if (Translate::TranslateService::isActive())
        if (const auto* translate = System::Singleton<Translate::TranslateService>::findInstance())
            if (const wchar_t* found = translate->find(Translate::TranslateService::Message, text))
                return found;
    return text;
}

std::wstring expanded(std::wstring path)
{
    System::FileName::expandVariable(path);
    return path;
}

bool hasFileName(const std::wstring& path)
{
    const auto slash = path.find_last_of(L'/');
    // "/work/" has its last slash at 5 and size 6, so 6 < 6 is false: a folder only.
    return slash == std::wstring::npos ? !path.empty() : slash + 1 < path.size();
}

bool equalsNoCase(const std::wstring& a, const std::wstring& b)
{
    // Unequal lengths settle it and keep b[i] in range below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Platform::Os::lowerCase(static_cast<char32_t>(a[i]))
            != Platform::Os::lowerCase(static_cast<char32_t>(b[i])))
            return false;
    return true;
}

void copyWholeFile(const std::wstring& from, const std::wstring& to)
{
    System::File source;
    source.open(from, System::File::modeRead);
    System::File target;
    target.open(to, System::File::modeWrite);
    // On the heap: the crash path may run on a small stack.
    std::vector<char> buffer(size_t(1) << 16);
    // Writes n, not the buffer size, as the last piece is usually shorter: with full reads, 150000
    // bytes go as 65536, 65536 and 18928.
    for (size_t n; (n = source.read(buffer.data(), buffer.size())) > 0;)
        target.write(buffer.data(), n);
    // Reached only when the loop ended without an exception.
    target.close();
}

std::string folderOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L'/');
    if (slash == std::wstring::npos)
        return ".";
    // A slash at 0 is kept, so "/a.vtp2" gives "/" and not an empty folder; "/work/a.vtp2" gives
    // "/work".
    return System::toNarrow(std::wstring_view(path).substr(0, slash == 0 ? 1 : slash));
}

void removeStaleTemporaryFiles(const std::string& folder, const char* function)
{
    if (const int removed = Platform::Os::removeStaleTemporaryFiles(folder))
        System::Log::info(function, "removed %d temporary file(s) of ended processes in %s", removed, folder.c_str());
}

std::wstring recoverCopyPath(const std::wstring& appData, int pid)
{
    // Process 1234 gets "recover-1234.vtp2"; EditService::recoverCopyOwner reads the number back,
    // so both must agree on the form.
    return expanded(
        appData + L"/" + System::toWide(std::string(recoverCopyPrefix) + std::to_string(pid) + recoverCopySuffix));
}

bool isFile(const System::FilePath& path) { return System::File::exists(path) && !System::File::isDirectory(path); }

void applySceneFormat(Scene& scene, const SceneSettings& values)
{
    scene.width = values.width;
    scene.height = values.height;
    scene.videoRate = values.videoRate;
    scene.videoScale = values.videoScale;
    scene.audioRate = values.audioRate;
    scene.background = values.background;
}

} // namespace Edit::ServiceDetail
