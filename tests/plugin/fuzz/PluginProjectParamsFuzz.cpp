// Feeds arbitrary bytes as a project file and reads every general plug-in's parameters
// back the way a plug-in does, through its project-file record: as text, as bytes of the
// stored length and of other lengths. Nothing may crash, overrun the plug-in's buffer or
// write past the size asked for, and bytes stored again must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "edit/EditService.h"
#include "edit/EditTestSupport.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/SceneDefaults.h"
#include "edit/UndoService.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "plugin/PluginProjectFile.h"

namespace {

Edit::EditService& editService()
{
    // Objects of the project load too, so that the parameters after them are reached.
    EditTest::installOperations();
    // Kept to the process's end: the edit service, released last, still tells them it goes.
    static auto* events = new Event::EventService;
    static auto* undo = new Undo::UndoService(nullptr);
    auto& service = System::Singleton<Edit::EditService>::createInstance(events, undo, nullptr);
    // Released by a handler of the process's exit, which runs before the tables made
    // before main are destroyed: the service saves its history as it goes, through the
    // file-name variables, which would otherwise be gone by then.
    std::atexit([] { System::Singleton<Edit::EditService>::releaseInstance(); });
    return service;
}

// Reads size bytes into a buffer guarded on both sides; the guards must stay untouched.
bool readGuarded(const PROJECT_FILE& record, const char* key, int size)
{
    constexpr uint8_t guard = 0xa5;
    std::vector<uint8_t> buffer(static_cast<size_t>(size) + 32, guard);
    const bool read = record.getParamBinary(key, buffer.data() + 16, size);
    for (size_t i = 0; i < 16; ++i)
        if (buffer[i] != guard || buffer[buffer.size() - 1 - i] != guard)
            std::abort();
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Edit::EditService& edit = editService();
    const PROJECT_FILE record = Plugin::PluginProjectFile::table();
    edit.project.clear();
    edit.project.getOrCreateScene(0, Edit::SceneDefaults {});
    try {
        System::IniFile ini;
        ini.loadText(std::string(reinterpret_cast<const char*>(data), size));
        Edit::ProjectFile::loadProjectIni(edit.project, ini);
    } catch (const std::exception&) {
        // A refused project still leaves whatever parameters it had read to look at.
    }
    const auto sets = edit.project.pluginData;
    for (const auto& [name, values] : sets) {
        Plugin::PluginProjectFile::setCurrentPlugin(name);
        for (const auto& [key, value] : values) {
            // A key holding a NUL byte is another, shorter key to a plug-in.
            if (key.find('\0') != std::string::npos)
                continue;
            // A plug-in sees C strings: a value is cut at a NUL byte it holds.
            const char* text = record.getParamString(key.c_str());
            if (!text || std::strcmp(text, value.c_str()) != 0)
                std::abort();
            const int stored
                = static_cast<int>(std::min<size_t>(value.size() / 2, Plugin::PluginProjectFile::binaryLimit));
            for (int length : { 0, 1, stored, stored + 1, Plugin::PluginProjectFile::binaryLimit })
                readGuarded(record, key.c_str(), length);
            // What reads as bytes is stored again as bytes and must read back unchanged.
            std::vector<uint8_t> bytes(static_cast<size_t>(stored));
            if (record.getParamBinary(key.c_str(), bytes.data(), stored)) {
                record.setParamBinary(key.c_str(), bytes.data(), stored);
                std::vector<uint8_t> again(static_cast<size_t>(stored));
                if (!record.getParamBinary(key.c_str(), again.data(), stored) || again != bytes)
                    std::abort();
            }
        }
        record.removeParams();
    }
    Plugin::PluginProjectFile::setCurrentPlugin({});
    edit.project.clear();
    return 0;
}
