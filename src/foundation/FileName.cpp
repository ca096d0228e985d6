#include "foundation/FileName.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/StringHelper.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/TextCase.h"

namespace System {

namespace {

constexpr const char* initializePlace = "System::FileName::initializeVariableList";
constexpr const wchar_t* dataFolderNames[] = { L"Plugin", L"Script", L"Default", L"Alias", L"Preset", L"Figure",
    L"Transition", L"Language", L"Backup", L"Log" };

std::wstring lowerCased(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out)
        c = static_cast<wchar_t>(Platform::Os::lowerCase(static_cast<char32_t>(c)));
    return out;
}

std::string parentOf(const std::string& folder)
{
    auto slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return folder.substr(0, slash);
}

// The shipped data: <prefix>/share/vetrel2 for an installed program in <prefix>/bin, and
// <build>/share/vetrel2 for programs anywhere in a build tree (the build copies data/
// there), found by looking a few folders up from the program's own.
std::wstring findAppInstall(const std::string& programFolder)
{
    // Tests (and anyone running a program from elsewhere) may name the folder outright.
    const char* overridden = std::getenv("VETREL2_APP_INSTALL");
    if (overridden && *overridden)
        return toWide(overridden);
    std::string folder = programFolder;
    for (int level = 0; level < 4; ++level) {
        std::string candidate = (folder == "/" ? "" : folder) + "/share/vetrel2";
        if (File::isDirectory(toWide(candidate)))
            return toWide(candidate);
        if (folder == "/")
            break;
        folder = parentOf(folder);
    }
    return toWide(parentOf(programFolder) + "/share/vetrel2");
}

// The variables and the folders they name, in the order the folders are made.
struct VariableTable {
    std::unordered_map<std::wstring, std::wstring> variables;
    std::vector<std::wstring> folders;
};

// Works the variables out; makes nothing and takes no lock.
VariableTable makeTable()
{
    VariableTable table;
    const auto addVariable
        = [&](const wchar_t* name, const std::wstring& value) { table.variables.emplace(name, value); };
    std::string programFolder = Platform::Os::programFolder();
    if (programFolder.empty())
        throw Exception::fromLastError("Platform::Os::programFolder", initializePlace);
    std::string configHome = Platform::Os::configHome();
    if (configHome.empty())
        throw Exception::fromLastError("Platform::Os::configHome", initializePlace);

    std::wstring dataFolder = toWide(programFolder + "/data");
    if (!File::isDirectory(dataFolder))
        dataFolder = File::getSystemDirectory() + L"/vetrel2";
    std::wstring appData = toWide(configHome) + L"/vetrel2";

    addVariable(L"%AppInstall%", findAppInstall(programFolder));
    addVariable(L"%AppData%", appData);
    table.folders = { appData, dataFolder };
    for (const wchar_t* name : dataFolderNames) {
        addVariable((std::wstring(L"%") + name + L"%").c_str(), dataFolder + L"/" + name);
        table.folders.push_back(dataFolder + L"/" + name);
    }
    return table;
}

// The variable at the very start of path ("%name%", name not empty and without '%').
std::wstring_view leadingVariable(std::wstring_view path)
{
    if (path.size() < 3 || path[0] != L'%' || path[1] == L'%')
        return {};
    auto end = path.find(L'%', 1);
    if (end == std::wstring_view::npos)
        return {};
    return path.substr(0, end + 1);
}

// Calls visit(name, patterns) for every entry of a filter list until visit returns true.
template <typename Visit> void forEachFilter(const wchar_t* filter, Visit visit)
{
    if (!filter)
        return;
    const wchar_t* p = filter;
    while (*p) {
        std::wstring_view name(p);
        p += name.size() + 1;
        std::wstring_view patterns(p);
        if (visit(name, patterns))
            return;
        if (patterns.empty())
            return; // a display name without patterns ends the list
        p += patterns.size() + 1;
    }
}

// Calls visit(x) for every "*.x" pattern in a ';'-separated list until visit returns true.
template <typename Visit> bool forEachExtensionPattern(std::wstring_view patterns, Visit visit)
{
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(L';', start);
        if (end == std::wstring_view::npos)
            end = patterns.size();
        std::wstring_view pattern = patterns.substr(start, end - start);
        if (pattern.size() >= 2 && pattern[0] == L'*' && pattern[1] == L'.' && visit(lowerCased(pattern.substr(2))))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

void FileName::expandVariable(std::wstring& path)
{
    if (path.find(L'%') == std::wstring::npos)
        return;
    std::wstring variable(leadingVariable(path));
    if (variable.empty())
        return;
    bool empty = false;
    {
        std::lock_guard lock(tableMutex_);
        empty = variables_.empty();
    }
    // The first expansion fills the table. Another thread's expansion that races it fills
    // it once more, which only adds what is still missing.
    if (empty)
        initializeVariableList();
    std::wstring value;
    {
        std::lock_guard lock(tableMutex_);
        auto found = variables_.find(variable);
        if (found == variables_.end())
            return;
        value = found->second;
    }
    for (size_t position = path.find(variable); position != std::wstring::npos;
         position = path.find(variable, position + value.size()))
        path.replace(position, variable.size(), value);
}

std::wstring FileName::expanded(std::wstring path)
{
    expandVariable(path);
    return path;
}

void FileName::initializeVariableList()
{
    VariableTable table = makeTable();
    {
        // A variable already there keeps its value: entries are only ever added.
        std::lock_guard lock(tableMutex_);
        variables_.merge(table.variables);
    }
    // The whole table is there before any folder is made, so that a folder that cannot be
    // created fails its own file operations later instead of leaving the variables after
    // it unknown (and their paths used literally). Made without the table's lock: a
    // failure is logged, and the log's writer expands its own paths.
    for (const std::wstring& folder : table.folders)
        File::createDirectory(folder);
}

std::wstring FileName::getDirectory(const std::wstring& path)
{
    auto slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring FileName::getFileTitle(const std::wstring& path)
{
    auto slash = path.find_last_of(L'/');
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    auto dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring FileName::getExtension(const std::wstring& path)
{
    auto slash = path.find_last_of(L'/');
    auto dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return {};
    return lowerCased(std::wstring_view(path).substr(dot + 1));
}

std::wstring FileName::makeTimestampName(
    const std::wstring& folder, const std::wstring& name, const std::wstring& extension)
{
    return makeTimestampName(folder, name, extension, std::chrono::system_clock::now());
}

std::wstring FileName::makeTimestampName(const std::wstring& folder, const std::wstring& name,
    const std::wstring& extension, std::chrono::system_clock::time_point now)
{
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local {};
    localtime_r(&seconds, &local);
    wchar_t time[64];
    std::swprintf(time, 64, L"_%02d-%02d-%02d_%02d-%02d-%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(milliseconds));
    // The name and time part is cut at 259 characters.
    std::wstring stamp = (name + time).substr(0, 259);
    std::wstring result = folder + stamp + L"." + extension;
    expandVariable(result);
    return result;
}

std::vector<std::wstring> FileName::getFilterExtensions(const wchar_t* filter)
{
    std::vector<std::wstring> extensions;
    forEachFilter(filter, [&](std::wstring_view, std::wstring_view patterns) {
        forEachExtensionPattern(patterns, [&](const std::wstring& extension) {
            if (extension.empty() || extension.front() != L'*')
                extensions.push_back(extension);
            return false;
        });
        return false;
    });
    return extensions;
}

int FileName::findFilterIndex(const wchar_t* filter, const std::wstring& fileName)
{
    std::wstring extension = getExtension(fileName);
    int index = 0;
    int found = 0;
    forEachFilter(filter, [&](std::wstring_view, std::wstring_view patterns) {
        ++index;
        if (forEachExtensionPattern(patterns, [&](const std::wstring& x) { return x == extension; }))
            found = index;
        return found != 0;
    });
    return found;
}

std::wstring FileName::getFilterExtension(const wchar_t* filter, int index)
{
    std::wstring result;
    int position = 0;
    forEachFilter(filter, [&](std::wstring_view, std::wstring_view patterns) {
        if (position++ != index)
            return false;
        // "*.*" names no extension to give a file.
        forEachExtensionPattern(patterns, [&](const std::wstring& x) {
            if (!x.empty() && x.front() == L'*')
                return false;
            result = x;
            return true;
        });
        return true;
    });
    return result;
}

} // namespace System
