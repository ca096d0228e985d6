// Reading and writing the recent-project list.
#include "edit/ProjectHistory.h"

#include <exception>

#include "edit/ProjectFile.h"
#include "edit/SectionFile.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"

namespace Edit {

ProjectHistory::ProjectHistory(std::wstring file)
    : file_(std::move(file))
{
}

void ProjectHistory::load()
{
    entries.clear();
    // The list is written at the first save: until then there is none, and that is no fault.
    if (!System::File::exists(System::FileName::expanded(file_)))
        return;
    try {
        System::IniFile ini;
        ProjectFile::readIniFile(ini, System::FileName::expanded(file_), false, "Edit::ProjectHistory::load");
        const auto section = ini.getSection("project");
        for (int i = 1; i <= 100; ++i) {
            const auto& value = section.find(SectionFile::formatInt(i));
            if (value.text.empty())
                continue;
            // One damaged entry costs only itself, not the entries after it.
            try {
                entries.push_back(value.toString());
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
        // A history that cannot be read starts with what was read so far.
    }
}

void ProjectHistory::save()
{
    try {
        System::IniFile::Save file(System::FileName::expanded(file_));
        file.writeSection("project");
        for (size_t i = 0; i < entries.size(); ++i)
            file.writeValue(SectionFile::formatInt(static_cast<int64_t>(i) + 1), std::wstring_view(entries[i]));
        file.close();
    } catch (const std::exception& e) {
        System::Log::warn("Edit::ProjectHistory::save", "history not saved : %s", e.what());
    }
}

} // namespace Edit
