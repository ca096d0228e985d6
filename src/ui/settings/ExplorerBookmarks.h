// The bookmarks every media explorer pane shares: named folders, kept in explorer.ini,
// listed in natural order. Changing the list tells every pane through the event
// service's bookmark listeners, so each address box shows the new names at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/IniFile.h"

namespace Event {
class EventService;
}

namespace Component {

class ExplorerBookmarks {
public:
    struct Bookmark {
        std::wstring name;
        // Kept as given: a leading path variable is expanded only where it is opened.
        std::wstring path;
    };

    static constexpr const wchar_t* fileName = L"%AppData%/explorer.ini";

    // The process-wide list, in insertion order until it is sorted.
    static std::vector<Bookmark>& list();

    // Empties the list and reads the file (its path expanded). The sections bookmark.0,
    // bookmark.1, ... are read until the first one missing; a missing file or a section
    // without a usable name or path ends the list there, silently.
    static void load(const std::wstring& file);
    // The same from the file's text.
    static void loadText(std::string_view text);
    // Writes the whole list; a failure leaves the old file and is only logged.
    static void save(const std::wstring& file);
    // The file's text for the list: sections numbered from 0, CR LF line ends.
    static std::string text();

    // The name of the first bookmark whose path is exactly path.
    static std::optional<std::wstring> findName(const std::wstring& path);
    // Replaces any bookmark of that name, appends {name, path} and tells the listeners.
    static void add(const std::wstring& name, const std::wstring& path, Event::EventService* events);
    // Removes every bookmark of that path, under whatever names, and tells the listeners.
    static void remove(const std::wstring& path, Event::EventService* events);
    // Sorts the list itself by name in natural order (digits as numbers, case, width
    // and kana type ignored); the sorted order is the one saved next.
    static void sort();
    // The name offered for a folder: its last component without the extension; empty
    // for a path ending in a separator.
    static std::wstring defaultName(const std::wstring& expandedPath);

private:
    static void read(const System::IniFile& ini);
    static void write(System::IniFile::Save& out);
};

} // namespace Component
