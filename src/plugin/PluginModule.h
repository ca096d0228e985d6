// One loaded plug-in library: the loading and unloading steps that every plug-in
// kind shares (open, logger, initialisation, export look-up, uninitialisation).
#pragma once

#include <string>

namespace Plugin {

class PluginModule {
public:
    // The version handed to InitializePlugin.
    static constexpr uint32_t hostVersion = 2002600;

    // Loads the library at path and runs its optional InitializeLogger and
    // InitializePlugin. place is the loading wrapper's qualified name. Throws the
    // program's exception; a library that was opened is closed again before it does.
    PluginModule(const std::wstring& path, const char* place);
    // Unloads without running UninitializePlugin when unload() was not called.
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // The address of a required export; a missing one throws the "dlsym" error with place.
    void* find(const char* name, const char* place) const;

    // Runs UninitializePlugin (if exported) and closes the library; place is the
    // unloading wrapper's destructor. Errors are reported in the log, never thrown, as
    // this runs from destructors.
    void unload(const char* place) noexcept;

    // The opaque module handle plug-ins receive; null once unloaded.
    void* handle() const { return handle_; }
    const std::wstring& path() const { return path_; }

private:
    void close() noexcept;

    std::wstring path_;
    void* handle_ = nullptr;
};

} // namespace Plugin
