// Edit::EditService: frame rates shown to the user and their rate/scale pairs.
#include "edit/EditService.h"
#include "edit/EditServiceDetail.h"

#include <algorithm>
#include <cmath>

#include "foundation/File.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"

namespace Edit {

using namespace ServiceDetail;

// Translates between the frame rate a user sees and the rate/scale pair a scene stores. The
// "FrameRate" section of the system settings supplies pairs of texts, the shown value and its
// "rate/scale". Both directions search that list first and fall back to arithmetic, so an entry
// can show a rounded number for an exact fraction. Without a setting service the list is empty and
// only the arithmetic remains.
EditService::FrameRateList EditService::frameRateList()
{
    auto* setting = System::Singleton<Setting::SettingService>::findInstance();
    return setting ? frameRateList(setting->system.systemConf) : FrameRateList {};
}

EditService::FrameRateList EditService::frameRateList(const System::IniFile& systemConf)
{
    FrameRateList list;
    const auto section = systemConf.getSection("FrameRate");
    // The line number travels with each entry just for the sort and is dropped afterwards.
    std::vector<std::pair<int, std::pair<std::string, std::string>>> lines;
    for (const auto& [key, value] : section)
        lines.push_back({ value.line, { key, value.text } });
    // The list keeps the file's order.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& line : lines)
        list.push_back(std::move(line.second));
    return list;
}

namespace {

// One list entry as (shown value, rate, scale); false when it does not parse.
bool parseFrameRateEntry(const std::pair<std::string, std::string>& entry, double& shown, int64_t& rate, int64_t& scale)
{
    if (!System::IniFile::parseDouble(entry.first, shown))
        return false;
    // "30000/1001" splits at the slash; a plain "30" has none, so the whole text is the rate and
    // the scale stays 1.
    const auto slash = entry.second.find('/');
    int numerator = 0;
    int denominator = 1;
    if (!System::IniFile::parseInt(entry.second.substr(0, slash), numerator))
        return false;
    if (slash != std::string::npos && !System::IniFile::parseInt(entry.second.substr(slash + 1), denominator))
        return false;
    // Set only on success, while shown may already hold a value when the result is false.
    rate = numerator;
    scale = denominator;
    return true;
}

} // namespace

double EditService::getFrameRateValue(int32_t rate, int32_t scale)
{
    return getFrameRateValue(rate, scale, frameRateList());
}

double EditService::getFrameRateValue(int32_t rate, int32_t scale, const FrameRateList& list)
{
    for (const auto& entry : list) {
        double shown = 0;
        int64_t r = 0, s = 0;
        // The pair must match as written: 60/2 does not find an entry "30/1" and is divided below
        // instead.
        if (parseFrameRateEntry(entry, shown, r, s) && r == rate && s == scale)
            return shown;
    }
    // A zero scale yields 0.0 rather than a division by zero.
    return scale == 0 ? 0.0 : static_cast<double>(rate) / scale;
}

std::pair<int32_t, int32_t> EditService::setFrameRateValue(double value)
{
    return setFrameRateValue(value, frameRateList());
}

std::pair<int32_t, int32_t> EditService::setFrameRateValue(double value, const FrameRateList& list)
{
    for (const auto& entry : list) {
        double shown = 0;
        int64_t r = 0, s = 0;
        // The comparison is exact, so a value that differs slightly from the listed one takes the
        // decimal way below. Entries with a zero or negative part are passed over.
        if (parseFrameRateEntry(entry, shown, r, s) && shown == value && r > 0 && s > 0)
            return { static_cast<int32_t>(r), static_cast<int32_t>(s) };
    }
    // The dialog offers 0.001..1000; held there so the rate fits 32 bits.
    value = std::clamp(value, 0.001, 1000.0);
    int64_t scale = 1000000;
    // At the upper limit this is 1000000000, still below the 32-bit maximum of 2147483647.
    int64_t rate = std::llround(value * 1000000.0);
    // Drops shared factors of ten: 29.97 starts as 29970000/1000000 and ends as 2997/100.
    while (scale > 1 && rate % 10 == 0) {
        rate /= 10;
        scale /= 10;
    }
    return { static_cast<int32_t>(rate), static_cast<int32_t>(scale) };
}

} // namespace Edit
