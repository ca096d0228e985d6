// System::FileName: the path variables (%AppData%, %Log%, ...) that stored file
// names begin with, their expansion, and the operations on names and file-dialog
// filter lists. Paths use '/' as separator.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace System {

class FileName {
public:
    // Replaces a variable at the very start of path, and every later occurrence of the
    // same variable, by its folder. Unknown variables and paths that do not begin with
    // one ("%%x", a single '%', text before the variable) stay unchanged. The first
    // expansion fills the variable table.
    static void expandVariable(std::wstring& path);
    // The same on a copy, for a path received where it is used.
    static std::wstring expanded(std::wstring path);

    // Fills the variable table and creates the folders it names:
    //   %AppInstall%  the shipped data (<prefix>/share/vetrel2 beside the program's bin
    //                 folder, or <build>/share/vetrel2 in a build tree)
    //   %AppData%     the user's settings, $XDG_CONFIG_HOME/vetrel2
    //   %Plugin% %Script% %Default% %Alias% %Preset% %Figure% %Transition% %Language%
    //   %Backup% %Log%  sub-folders of the data folder: <program folder>/data when that
    //                 exists, else $XDG_DATA_HOME/vetrel2
    // Variables already present keep their values.
    static void initializeVariableList();

    // The text before the last '/', or "" when there is none.
    static std::wstring getDirectory(const std::wstring& path);
    // The name after the last '/' without its extension (up to the last '.').
    static std::wstring getFileTitle(const std::wstring& path);
    // The lower-cased text after the last '.' of the name; "" when the name has no '.'.
    static std::wstring getExtension(const std::wstring& path);

    // folder + "name_YYYY-MM-DD_hh-mm-ss-mmm" (local time) + "." + extension, expanded.
    static std::wstring makeTimestampName(
        const std::wstring& folder, const std::wstring& name, const std::wstring& extension);
    // The same for a given moment.
    static std::wstring makeTimestampName(const std::wstring& folder, const std::wstring& name,
        const std::wstring& extension, std::chrono::system_clock::time_point time);

    // File-dialog filter lists: NUL-terminated (display name, patterns) pairs, the
    // patterns separated by ';', the list ended by an empty string.
    // Every "*.x" extension of the list, lower-cased, leaving out wildcards such as "*.*".
    static std::vector<std::wstring> getFilterExtensions(const wchar_t* filter);
    // 1-based number of the first entry with a pattern "*.x" whose x is the file's
    // extension (both lower-cased); 0 when none has.
    static int findFilterIndex(const wchar_t* filter, const std::wstring& fileName);
    // The lower-cased x of the first "*.x" pattern of the entry at position index
    // (from 0); "" when there is no such entry or pattern.
    static std::wstring getFilterExtension(const wchar_t* filter, int index);

private:
    // The variables ("%Log%") and their folders, filled once from the environment; the
    // lock guards the fill, which the first expansion of any thread may do.
    static inline std::mutex tableMutex_;
    static inline std::unordered_map<std::wstring, std::wstring> variables_;
    friend struct FileNameProbe; // tests empty the path variables between cases
};

} // namespace System
