// The settings service: the conf files (look, effect tables, behaviour), the main
// settings store every configuration group loads from and saves into, the desktop
// values read at start-up, and the default project settings.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"

namespace Setting {

class SettingService {
public:
    // Where the conf files and the main ini are read from. The user's copy of a conf
    // file (appData) wins; the installed copy (appInstall) only fills the keys it lacks.
    struct Locations {
        std::wstring appData = L"%AppData%";
        std::wstring appInstall = L"%AppInstall%";
    };

    // A conf file: the user's copy, then the installed copy merged in; never written.
    class ConfStore : public System::IniFile {
    public:
        ConfStore(const Locations& locations, const wchar_t* name);
        // The user's values that could not be read or are out of the range their readers
        // work with, each replaced by the shipped one: the logger starts after the settings,
        // so it reports them, and the status bar tells of them once the window is up.
        std::vector<std::string> unreadable;
    };

    // One section of one of the conf stores.
    struct Section {
        const char* name = nullptr;
        System::IniFile* store = nullptr;
        // The value, creating the key empty in memory when the store lacks it.
        System::IniFile::VALUE& getValue(const char* key) const { return store->getValue(name, key); }
    };

    // The main settings store "%AppData%/vetrel2.ini": one process-wide store with
    // its own use count; the last release saves it.
    class MainStore : public System::IniFile { };

    // system.conf and the desktop values: built first, destroyed last.
    struct SystemPart {
        explicit SystemPart(const Locations& locations);
        SystemPart(const SystemPart&) = delete;
        SystemPart& operator=(const SystemPart&) = delete;

        ConfStore systemConf;
        Section config { "Config", &systemConf };
        Section frameRate { "FrameRate", &systemConf };
        Section keyCode { "KeyCode", &systemConf };
        Section presetExclude { "PresetExclude", &systemConf };
        // One count on the main settings store; released before system.conf goes.
        System::Singleton<MainStore>::Hold mainStoreHold;
        int64_t performanceCounter = 0; // steady clock at construction, in counter units
        int64_t performanceFrequency = 0; // counter units per second
        int keyRepeatDelay = 500; // ms
        int keyRepeatInterval = 100; // ms
        int caretBlinkTime = 500; // ms
        int dragWidth = 6;
        int dragHeight = 6;
        int doubleClickTime = 500; // ms
        int screenWidth = 1920;
        int screenHeight = 1080;
        int physicalMemory = 0; // MB, the upper limit offered for the memory cache sizes
        int maxVramCacheSize = 65536; // MB
        float layoutScale = 1.0f;
    };

    SettingService();
    explicit SettingService(const Locations& locations);
    ~SettingService();
    SettingService(const SettingService&) = delete;
    SettingService& operator=(const SettingService&) = delete;

    // The main settings store; valid while a settings service (or another holder) lives.
    static System::IniFile& getMainStore();

    SystemPart system;

    ConfStore styleConf;
    Section color { "Color", &styleConf };
    Section layout { "Layout", &styleConf };
    Section font { "Font", &styleConf };
    Section format { "Format", &styleConf };

    ConfStore effectConf;

    // Defaults of a new project ("Edit" section of the main ini).
    System::Config::Group editGroup { "Edit" };
    System::Config::Int projectWidth { editGroup, "ProjectWidth", 1920 };
    System::Config::Int projectHeight { editGroup, "ProjectHeight", 1080 };
    System::Config::Int projectVideoRate { editGroup, "ProjectVideoRate", 30 };
    System::Config::Int projectVideoScale { editGroup, "ProjectVideoScale", 1 };
    System::Config::Int projectAudioRate { editGroup, "ProjectAudioRate", 44100 };
    System::Config::Float tempoBeatPerMinute { editGroup, "TempoBeatPerMinute", 120.0f };
    System::Config::Int tempoBeatTime { editGroup, "TempoBeatTime", 4 };
    System::Config::Float tempoOffsetTime { editGroup, "TempoOffsetTime", 0.0f };
    System::Config::Int gridWidth { editGroup, "GridWidth", 200 };
    System::Config::Int gridHeight { editGroup, "GridHeight", 200 };
    System::Config::String gridX { editGroup, "GridX", L"16,-16" };
    System::Config::String gridY { editGroup, "GridY", L"16,-16" };
    System::Config::Float gridStep { editGroup, "GridStep", 200.0f };
    System::Config::Float gridRange { editGroup, "GridRange", 10000.0f };
    System::Config::Int enableEnterSubmit { editGroup, "EnableEnterSubmit", 0 };

private:
    System::Config::Binding editBinding_;

    void adjustForHighDpi();
};

// Loaders of setting-backed globals, registered during static initialisation and run
// once, in the order registered, at the end of the settings service's construction.
void addSettingListener(std::function<void(SettingService&)> listener);
// Sets global to 0 now and to the loader's result when the settings are loaded.
void registerIntListener(int& global, std::function<int(SettingService&)> loader);

} // namespace Setting
