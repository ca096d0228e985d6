// The settings service: conf files, the main settings store, desktop values and the
// default project settings.
#include "foundation/SettingService.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "foundation/ConfValueRange.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "platform/os/SystemMetrics.h"

namespace Setting {

namespace {

std::vector<std::function<void(SettingService&)>>& listeners()
{
    static std::vector<std::function<void(SettingService&)>> list;
    return list;
}

int scaled(int value, float scale) { return std::max(1, static_cast<int>(std::lroundf(value * scale))); }

// Only digits, with a sign and blanks around at most.
bool wholeNumber(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const size_t start = text[first] == '-' || text[first] == '+' ? first + 1 : first;
    const size_t end = text.find_last_not_of(' ') + 1;
    return start < end && std::all_of(text.begin() + long(start), text.begin() + long(end), [](char c) {
        return c >= '0' && c <= '9';
    });
}

// Whether a piece of the user's value has a form the shipped piece has: a number where
// the shipped copy holds a number, a colour where it holds a colour. A shipped colour of
// digits only ("202020") also reads as a number, so there the user's piece must be a
// colour or a number with nothing after it. A shipped piece of neither form (a name, a
// path) accepts anything.
bool readableAs(const std::string& user, const std::string& shipped)
{
    int number = 0;
    std::array<float, 4> colour {};
    const bool shippedNumber = System::IniFile::parseInt(shipped, number);
    const bool shippedColour = System::IniFile::parseRGBA(shipped, colour);
    if (shippedColour && System::IniFile::parseRGBA(user, colour))
        return true;
    if (shippedNumber && System::IniFile::parseInt(user, number))
        return !shippedColour || wholeNumber(user);
    return !shippedNumber && !shippedColour;
}

bool readableAs(const System::IniFile::VALUE& user, const System::IniFile::VALUE& shipped)
{
    const auto userPieces = user.splitComma();
    const auto shippedPieces = shipped.splitComma();
    if (shippedPieces.empty())
        return true;
    // A list of mixed pieces (a name with its numbers) is read by its own reader, which
    // knows which piece may be what; only lists of colours are checked piece by piece.
    std::array<float, 4> colour {};
    if (shippedPieces.size() > 1
        && !std::all_of(shippedPieces.begin(), shippedPieces.end(),
            [&](const std::string& piece) { return System::IniFile::parseRGBA(piece, colour); }))
        return true;
    for (size_t i = 0; i < userPieces.size(); ++i)
        if (!readableAs(userPieces[i], shippedPieces[std::min(i, shippedPieces.size() - 1)]))
            return false;
    return true;
}

// Why the readers cannot work with the user's value; empty when they can.
std::string whyUnusable(const std::string& file, const std::string& section, const std::string& key,
    const System::IniFile::VALUE& user, const System::IniFile::VALUE& shipped)
{
    if (ConfValueRange::isLimited(file, section, key))
        return ConfValueRange::whyOutOfRange(file, section, key, user.text, shipped.text);
    return readableAs(user, shipped) ? std::string() : "cannot be read";
}

// A value of the user's copy that the program could not read, or that is out of the range
// its readers work with, would stop the start-up (or a pane) with no way in but to find
// the file: the shipped value is used instead. Returns what was replaced, for the log and
// the status bar.
std::vector<std::string> keepUsableValues(System::IniFile& conf, const System::IniFile& shipped, const wchar_t* name)
{
    const std::string file = System::toNarrow(name);
    std::vector<std::string> replaced;
    for (auto& [sectionName, section] : conf.sections()) {
        auto shippedSection = shipped.sections().find(sectionName);
        if (shippedSection == shipped.sections().end())
            continue;
        for (auto& [key, value] : section) {
            auto shippedValue = shippedSection->second.find(key);
            if (shippedValue == shippedSection->second.end())
                continue;
            const std::string why = whyUnusable(file, sectionName, key, value, shippedValue->second);
            if (why.empty())
                continue;
            constexpr size_t shown = 64;
            const std::string cut = value.text.size() > shown ? value.text.substr(0, shown) + "..." : value.text;
            replaced.push_back(file + " [" + sectionName + "] " + key + "=" + cut + " " + why + "; the shipped value "
                + shippedValue->second.text + " is used.");
            value.text = shippedValue->second.text;
        }
    }
    return replaced;
}

} // namespace

// The user's copy first (its path is the one remembered), then the installed copy
// for the keys the user's copy lacks. Conf files are never written by the program.
SettingService::ConfStore::ConfStore(const Locations& locations, const wchar_t* name)
{
    const std::wstring installed = System::FileName::expanded(locations.appInstall + L"/" + name);
    loadFile(System::FileName::expanded(locations.appData + L"/" + name), false);
    System::IniFile shipped;
    shipped.loadFile(installed, false);
    unreadable = keepUsableValues(*this, shipped, name);
    loadFile(installed, true);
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
