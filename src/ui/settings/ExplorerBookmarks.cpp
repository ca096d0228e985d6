// Explorer bookmarks.
#include "ui/settings/ExplorerBookmarks.h"

#include <algorithm>
#include <exception>

#include "foundation/EventService.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/text/Collation.h"

namespace Component {

// Holds one list of named folders for the whole process and converts it to and from ini text.
// Loading from a file or a string ends in the same reader, and saving to either ends in the same
// writer, so both forms share one layout. Edits change the list in memory, and the file stays as
// it was until save is called. Adding and removing notify the listeners after the change; loading
// and sorting do not.
std::vector<ExplorerBookmarks::Bookmark>& ExplorerBookmarks::list()
{
    static std::vector<Bookmark> bookmarks;
    return bookmarks;
}

void ExplorerBookmarks::read(const System::IniFile& ini)
{
    std::vector<Bookmark>& bookmarks = list();
    bookmarks.clear();
    try {
        // A gap in the numbering ends the list: sections after it are not the user's list.
        for (int i = 0;; ++i) {
            const System::IniFile::SectionRef section = ini.getIndexedSection("bookmark", i);
            if (section.empty())
                break;
            // Both values are fetched before the list is touched, so an exception from either
            // leaves no half-filled bookmark.
            std::wstring name = section.getValue("name").toString();
            std::wstring path = section.getValue("path").toString();
            bookmarks.push_back({ std::move(name), std::move(path) });
        }
    } catch (const std::exception&) {
        // What was read before the bad section stays; the program starts as usual.
    }
}

void ExplorerBookmarks::load(const std::wstring& file)
{
    // Cleared here as well as in read: if loadFile throws, read never runs and the old list would
    // stay.
    list().clear();
    try {
        System::IniFile ini;
        ini.loadFile(file);
        read(ini);
        // Nothing changed: the store does not save itself over the file when it goes.
        ini.setModified(false);
    } catch (const std::exception&) {
        // An unreadable file reads as no bookmarks.
    }
}

void ExplorerBookmarks::loadText(std::string_view text)
{
    list().clear();
    try {
        System::IniFile ini;
        ini.loadText(text);
        read(ini);
        ini.setModified(false);
    } catch (const std::exception&) {
    }
}

void ExplorerBookmarks::write(System::IniFile::Save& out)
{
    // Numbers are given afresh at each write, so a removal leaves no gap for read to stop at. With
    // three bookmarks and the middle one removed, the sections are bookmark.0 and bookmark.1.
    int index = 0;
    for (const Bookmark& bookmark : list()) {
        out.writeSection("bookmark." + std::to_string(index++));
        out.writeValue("name", std::wstring_view(bookmark.name));
        out.writeValue("path", std::wstring_view(bookmark.path));
    }
    out.close();
}

void ExplorerBookmarks::save(const std::wstring& file)
{
    try {
        System::IniFile::Save out(file);
        write(out);
    } catch (const std::exception& e) {
        System::Log::warn("Component::ExplorerBookmarks::save", "%s", e.what());
    }
}

std::string ExplorerBookmarks::text()
{
    std::string out;
    System::IniFile::Save save(out);
    write(save);
    return out;
}

std::optional<std::wstring> ExplorerBookmarks::findName(const std::wstring& path)
{
    for (const Bookmark& bookmark : list())
        if (bookmark.path == path)
            return bookmark.name;
    return std::nullopt;
}

void ExplorerBookmarks::add(const std::wstring& name, const std::wstring& path, Event::EventService* events)
{
    std::vector<Bookmark>& bookmarks = list();
    // The name is the key. Adding A again to the list A, B gives B, A with the new path in A.
    std::erase_if(bookmarks, [&name](const Bookmark& bookmark) { return bookmark.name == name; });
    bookmarks.push_back({ name, path });
    if (events)
        events->bookmarksChanged.notify();
}

void ExplorerBookmarks::remove(const std::wstring& path, Event::EventService* events)
{
    // path must not refer to a string inside the list, because erase_if moves elements while the
    // predicate still reads it.
    std::erase_if(list(), [&path](const Bookmark& bookmark) { return bookmark.path == path; });
    if (events)
        events->bookmarksChanged.notify();
}

void ExplorerBookmarks::sort()
{
    // When two names share a path, findName returns whichever comes first, so sorting can change
    // the name it finds.
    std::sort(list().begin(), list().end(), [](const Bookmark& a, const Bookmark& b) {
        return Platform::Text::Collation::compareNames(a.name, b.name) < 0;
    });
}

std::wstring ExplorerBookmarks::defaultName(const std::wstring& expandedPath)
{
    // For C:/media/clips.old the name is first clips.old, then clips. Just the last dot counts:
    // a.b.c gives a.b, and .cache gives an empty name.
    const size_t slash = expandedPath.find_last_of(L'/');
    std::wstring name = slash == std::wstring::npos ? expandedPath : expandedPath.substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

} // namespace Component
