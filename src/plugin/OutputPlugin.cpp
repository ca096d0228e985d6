// The writer base: names, information line, settings hooks.
#include "plugin/OutputPlugin.h"

#include <algorithm>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"

namespace Plugin {

namespace {

// "%f" without trailing zeros and without a trailing point.
std::wstring formatNumber(double value)
{
    // "%f" gives six decimals, so there is a point that stops the stripping before whole digits:
    // 30 goes "30.000000", "30.", "30", and 44.1 ends as "44.1".
    std::wstring result = System::formatString(L"%f", value);
    while (!result.empty() && result.back() == L'0')
        result.pop_back();
    if (!result.empty() && result.back() == L'.')
        result.pop_back();
    return result;
}

} // namespace

// The name argument is already moved from when the section is built, so sectionName() reads name_;
// name_ must stay declared before section_, and section_ before group_.
OutputPlugin::OutputPlugin(std::wstring name, std::wstring filterText, std::wstring filterPattern, uint32_t flags)
    : name_(std::move(name))
    , filterText_(std::move(filterText))
    , filterPattern_(std::move(filterPattern))
    , flags_(flags)
    , section_(sectionName())
    , group_(section_.c_str())
{
}

// Leaves section_ and group_ as the constructor built them, while sectionName() follows the new
// name.
void OutputPlugin::setDescription(
    std::wstring name, std::wstring filterText, std::wstring filterPattern, uint32_t flags)
{
    name_ = std::move(name);
    filterText_ = std::move(filterText);
    filterPattern_ = std::move(filterPattern);
    flags_ = flags;
}

// Does nothing until onInitialize has supplied a store, or when that store is null.
void OutputPlugin::saveSettings() const
{
    if (store_)
        group_.save(*store_);
}

void OutputPlugin::showSetting() { throw System::Exception("Plugin::OutputPlugin::showSetting", "not implement."); }

std::wstring OutputPlugin::getSettingText() { return name_; }

// The section argument is ignored because group_ got its section at construction. The store is
// kept as a plain pointer, so it must outlive the last saveSettings().
void OutputPlugin::onInitialize(const std::string&, System::IniFile* store)
{
    store_ = store;
    if (store_)
        group_.load(*store_);
}

std::string OutputPlugin::sectionName() const { return "Output." + System::toNarrow(name_); }

std::wstring OutputPlugin::askPath(const Context& context)
{
    // Without a dialog the empty path reads as a cancel in createForPath.
    if (!context.askSavePath)
        return {};
    SavePathRequest request { name_, filterText_, filterPattern_, {}, {} };
    if (flags_ & flagSetting) {
        // The row opens with the export's size, rate and length before the settings; after
        // a change it names the settings alone.
        const OutputFile::SceneFormat scene = context.scene ? context.scene() : OutputFile::SceneFormat {};
        request.settingText = getOutputInfoText(scene) + getSettingText();
        // Holds a bare this, so the writer must outlive the request's callback.
        request.changeSetting = [this] {
            showSetting();
            return getSettingText();
        };
    }
    return context.askSavePath(request);
}

std::wstring OutputPlugin::getOutputInfoText(const OutputFile::SceneFormat& scene) const
{
    if (!(flags_ & (flagVideo | flagAudio)))
        return {};
    std::wstring info = System::formatString(L"%dx%d / ", scene.width, scene.height);
    if (flags_ & flagImage)
        return info;
    if (flags_ & flagVideo)
        info += formatNumber(double(scene.videoRate) / scene.videoScale) + L"fps / ";
    if (flags_ & flagAudio)
        info += formatNumber(scene.audioRate / 1000.0) + L"khz / ";
    int32_t first = 0;
    int32_t count = scene.lastFrame + 1;
    const bool selection = scene.rangeStart >= 0 && scene.rangeEnd >= 0;
    if (selection) {
        // Both ends are inclusive and clamped to the last frame: with lastFrame 299, a selection
        // of 100 to 399 counts 200 frames.
        first = std::min(scene.rangeStart, scene.lastFrame);
        count = std::min(scene.rangeEnd, scene.lastFrame) - first + 1;
    }
    double seconds = double(count) * scene.videoScale / scene.videoRate;
    // The sign is printed separately so the remainders below stay non-negative. Hundredths are
    // truncated and minutes never roll into hours: 200 frames at 30 fps give 666, shown as
    // "00:06.66".
    double magnitude = std::fabs(seconds);
    int64_t hundredths = int64_t(magnitude * 100.0);
    info += System::formatString(L"%ls%02d:%02d.%02d", seconds < 0 ? L"-" : L"", int(hundredths / 6000),
        int(hundredths / 100 % 60), int(hundredths % 100));
    if (selection)
        info += L"(選択範囲)";
    // Ends with a separator because askPath appends the setting text directly.
    return info + L" / ";
}

} // namespace Plugin
