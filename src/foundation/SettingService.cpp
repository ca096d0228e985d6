// The settings service: conf files, the main settings store, desktop values and the
// default project settings.
#include "foundation/SettingService.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "platform/os/SystemMetrics.h"

namespace Setting {

namespace {

std::vector<std::function<void(SettingService&)>>& listeners()
{
    static std::vector<std::function<void(SettingService&)>> list;
    return list;
}

int scaled(int value, float scale) { return std::max(1, static_cast<int>(std::lroundf(value * scale))); }

} // namespace

// The user's copy first (its path is the one remembered), then the installed copy
// for the keys the user's copy lacks. Conf files are never written by the program.
SettingService::ConfStore::ConfStore(const Locations& locations, const wchar_t* name)
{
    loadFile(System::FileName::expanded(locations.appData + L"/" + name), false);
    loadFile(System::FileName::expanded(locations.appInstall + L"/" + name), true);
    setModified(false);
}

SettingService::SystemPart::SystemPart(const Locations& locations)
    : systemConf(locations, L"system.conf")
{
    performanceFrequency = 1000000000;
    performanceCounter
        = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();

    auto metrics = Platform::Os::SystemMetrics::current();
    // The levels are 0..3 and 0..31; a desktop reporting more is held to them.
    keyRepeatDelay = (std::clamp(metrics->keyboardDelay(), 0, 3) * 1000 + 1000) / 4;
    keyRepeatInterval = 1000 / (std::clamp(metrics->keyboardSpeed(), 0, 31) + 2);
    // The desktop may switch blinking off (0); the caret then keeps the usual rate.
    if (int blink = metrics->caretBlinkTime(); blink > 0)
        caretBlinkTime = blink;
    dragWidth = std::max(1, metrics->dragWidth());
    dragHeight = std::max(1, metrics->dragHeight());
    doubleClickTime = metrics->doubleClickTime();
    if (metrics->screenWidth() > 0 && metrics->screenHeight() > 0) {
        screenWidth = metrics->screenWidth();
        screenHeight = metrics->screenHeight();
    }

    int64_t memoryKb = metrics->installedMemoryKb();
    if (memoryKb < 0) {
        // Building the error logs it; the usual upper limit is offered instead.
        System::Exception::fromErrno(
            "Platform::Os::SystemMetrics::installedMemoryKb", "Setting::SettingService::System::System", errno);
        physicalMemory = 16384;
    } else {
        physicalMemory = static_cast<int>(memoryKb >> 10);
    }

    System::IniFile& main = *mainStoreHold;
    main.loadFile(System::FileName::expanded(locations.appData + L"/vetrel2.ini"), false);
    // Always written back at shut-down, so every group's keys appear in it.
    main.setModified(true);
}

SettingService::SettingService()
    : SettingService(Locations {})
{
}

SettingService::SettingService(const Locations& locations)
    : system(locations)
    , styleConf(locations, L"style.conf")
    , effectConf(locations, L"effect.conf")
    , editBinding_(editGroup, getMainStore())
{
    adjustForHighDpi();
    for (const auto& listener : listeners())
        listener(*this);
}

SettingService::~SettingService() = default;

System::IniFile& SettingService::getMainStore() { return System::Singleton<MainStore>::getInstance(); }

void SettingService::adjustForHighDpi()
{
    int mode = 0;
    try {
        mode = getMainStore().getValue("Direct3D", "HighDpiMode").toInt(0);
    } catch (const std::exception&) {
        // A malformed setting is logged and read as off rather than stopping the start.
    }
    if (mode == 0)
        return;
    int dpi = Platform::Os::SystemMetrics::current()->systemDpi();
    if (dpi == 96 || dpi <= 0)
        return;
    float scale = static_cast<float>(dpi) / 96.0f;
    system.layoutScale = scale;

    auto layoutSection = styleConf.sections().find(layout.name);
    if (layoutSection != styleConf.sections().end()) {
        for (auto& [key, value] : layoutSection->second) {
            int size = 0;
            if (System::IniFile::parseInt(value.text, size))
                value.text = std::to_string(scaled(size, scale));
        }
    }
    auto fontSection = styleConf.sections().find(font.name);
    if (fontSection != styleConf.sections().end()) {
        for (auto& [key, value] : fontSection->second) {
            auto pieces = value.splitComma();
            int size = 0;
            if (!System::IniFile::parseInt(pieces.front(), size))
                continue;
            std::string text = std::to_string(scaled(size, scale));
            if (pieces.size() >= 2)
                text += "," + pieces[1];
            value.text = text;
        }
    }
}

void addSettingListener(std::function<void(SettingService&)> listener) { listeners().push_back(std::move(listener)); }

void registerIntListener(int& global, std::function<int(SettingService&)> loader)
{
    global = 0;
    addSettingListener([&global, loader = std::move(loader)](SettingService& service) { global = loader(service); });
}

} // namespace Setting
