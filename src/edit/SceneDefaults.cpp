// New-scene settings from the settings service.
#include "edit/SceneDefaults.h"

#include <charconv>

#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"

namespace Edit {

namespace {
// "16,-16" → {16, -16}; parts that are not whole numbers are skipped.
std::vector<int32_t> parseList(const std::wstring& text)
{
    std::vector<int32_t> values;
    const std::string narrow = System::toNarrow(text);
    size_t begin = 0;
    // The bound is inclusive so that the part after a last comma is still visited; with no comma
    // left, stop is the text's size and begin = stop + 1 ends the loop.
    while (begin <= narrow.size()) {
        size_t stop = narrow.find(',', begin);
        if (stop == std::string::npos)
            stop = narrow.size();
        int32_t value = 0;
        const char* first = narrow.data() + begin;
        const char* last = narrow.data() + stop;
        // The whole part must be consumed, so "16px" and " 16" are both skipped (from_chars takes
        // no leading blanks), as is a number too large for int32_t. "16,x,-16" gives {16, -16}.
        if (auto [ptr, ec] = std::from_chars(first, last, value); ec == std::errc() && ptr == last && first != last)
            values.push_back(value);
        begin = stop + 1;
    }
    return values;
}
} // namespace

SceneDefaults SceneDefaults::fromSettings()
{
    SceneDefaults defaults;
    const auto* settings = System::Singleton<Setting::SettingService>::findInstance();
    // Without a running service the member initialisers of SceneDefaults stand.
    if (!settings)
        return defaults;
    defaults.width = settings->projectWidth;
    defaults.height = settings->projectHeight;
    defaults.videoRate = settings->projectVideoRate;
    defaults.videoScale = settings->projectVideoScale;
    defaults.audioRate = settings->projectAudioRate;
    defaults.tempoBeatPerMinute = settings->tempoBeatPerMinute;
    defaults.tempoBeatTime = settings->tempoBeatTime;
    defaults.tempoOffsetTime = settings->tempoOffsetTime;
    defaults.gridWidth = settings->gridWidth;
    defaults.gridHeight = settings->gridHeight;
    // The parsed list replaces the built-in {16, -16} entirely; a text without one whole number
    // leaves no grid lines rather than the defaults.
    defaults.gridX = parseList(settings->gridX);
    defaults.gridY = parseList(settings->gridY);
    defaults.gridStep = settings->gridStep;
    defaults.gridRange = settings->gridRange;
    return defaults;
}

} // namespace Edit
