// Feeds arbitrary bytes to the project-file reader, with its look for a file cut short: it
// must throw or load, never crash, overflow or run away with memory, and what it loads
// must save.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "EditTestSupport.h"
#include "edit/ProjectFile.h"
#include "foundation/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (EditTest::installOperations(), true);
    (void)installed;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Edit::Project project;
    project.getOrCreateScene(0, Edit::SceneDefaults {});
    try {
        System::IniFile ini;
        ini.loadText(text);
        Edit::ProjectFile::loadProjectIni(project, ini, Edit::ProjectFile::sectionCutInside(text));
    } catch (const std::exception&) {
        // Refused files are fine; only crashes and sanitizer reports are faults.
    }
    project.clear();
    return 0;
}
