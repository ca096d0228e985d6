// The modules (plug-ins and scripts) the user trusts, the question asked before a
// new one is used, and the installation of dropped plug-in, script and package files,
// which happens while the program shuts down for a restart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Plugin {

// What a package may hold. A package beyond them is refused when it is dropped,
// before the user is asked, and again when it is installed.
struct PackageLimits {
    size_t maxEntries = 4096;
    uint64_t maxEntrySize = uint64_t(512) << 20;
    uint64_t maxTotalSize = uint64_t(1) << 30;
    // Left free on the disk after the installation, so that the program can still
    // save projects and settings.
    uint64_t spareSpace = uint64_t(64) << 20;
};

class ModuleService {
public:
    // Install types, also the file kinds of checkTrust (a package is never asked about).
    static constexpr int typePlugin = 1;
    static constexpr int typeScript = 2;
    static constexpr int typePackage = 3;

    // The questions put to the user; answered by the dialogs of the GUI.
    class Dialogs {
    public:
        virtual ~Dialogs() = default;
        // A module found in a folder that is not trusted yet: may it be used?
        virtual bool confirmUse(const std::wstring& moduleKey) = 0;
        // A dropped plug-in or script: may it be installed?
        virtual bool confirmInstall(const std::wstring& moduleKey) = 0;
        // A dropped package with these entries: may it be installed?
        virtual bool confirmPackage(const std::vector<std::wstring>& entries) = 0;
        // A dropped package was refused, or an installation step failed (the error's text).
        virtual void showError(const std::string& text) = 0;
    };

    struct Hooks {
        // Null: every question is answered no and errors are only logged.
        std::shared_ptr<Dialogs> dialogs;
        // Once files are queued: save the project to the restart file, set the restart
        // flag and end the main loop without asking about saving.
        std::function<void()> quitForInstall;
    };

    // Reads the trust file (a path variable is expanded).
    explicit ModuleService(
        Hooks hooks, std::wstring trustFile = L"%AppData%/module.ini", PackageLimits packageLimits = {});
    // Installs what was queued.
    ~ModuleService();
    ModuleService(const ModuleService&) = delete;
    ModuleService& operator=(const ModuleService&) = delete;

    // Whether the module may be used (install false) or installed (install true). The
    // key is name, or subFolder + "\" + name. kind 3 (package) throws.
    bool checkTrust(const std::wstring& name, const std::wstring& subFolder, int kind, bool install);
    // True when every path (or none) has an installable extension.
    static bool isInstallFile(const std::vector<std::wstring>& paths);
    // Confirms each path, queues the accepted ones and, if any, saves the trust list
    // and asks the program to quit for the installation.
    void requestInstall(const std::vector<std::wstring>& paths);
    static int getInstallFileType(const std::wstring& name);
    // The expanded destination folder of a type, ending in '/'.
    static std::wstring getInstallPluginScriptPath(int type, const std::wstring& subFolder);

    void loadTrustFile();
    // Writes the trust file anew when an entry changed or one was not seen in this run.
    void saveTrustFile();
    // Copies or extracts every queued file; a failing record is shown and the next follows.
    void executeInstallPluginScriptFile();

    // A package file (a zip archive of "Plugin/" and "Script/" entries), validated.
    class Package;

private:
    struct Entry {
        int trust = 0;
        bool seen = false;
        bool changed = false;
    };
    struct InstallRecord {
        std::wstring source;
        std::wstring destination;
        int type = 0;
    };

    void executeInstallPackageFile(const InstallRecord& record);
    void showError(const char* text) const;

    Hooks hooks_;
    PackageLimits packageLimits_;
    std::wstring trustFile_;
    std::vector<std::wstring> order_; // keys in the order they were added
    std::unordered_map<std::wstring, Entry> entries_;
    bool installPending_ = false;
    std::vector<InstallRecord> pending_;
};

} // namespace Plugin
