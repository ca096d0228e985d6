// Palette files, the palette registry and the preset colours taken from it.
#include "effect/palette/PaletteManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "effect/define/EffectDefaultFile.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Effect {

namespace fs = std::filesystem;

namespace {

// A palette file holds 64 short lines; anything much larger is no palette.
constexpr std::uintmax_t sizeLimit = 1 << 20;

} // namespace

// Nothing is loaded here: the registry stays empty until reload() or registerPalette() is called.
// Both callbacks may be empty; errors are then only logged and changes run directly.
PaletteManager::PaletteManager(ErrorReporter reportError, EditSection editSection, std::wstring folder)
    : reportError_(std::move(reportError))
    , editSection_(std::move(editSection))
    , folder_(folder.empty() ? System::FileName::expanded(L"%Default%") : std::move(folder))
{
}

std::wstring PaletteManager::palettePath(const std::wstring& name) const
{
    // Palette names come from the user and become file names: one that could reach
    // outside the folder is refused.
    if (!EffectDefaultFile::isSafeName(name))
        throw System::Exception("Effect::PaletteManager::palettePath", "invalid palette name.", L"%ls", name.c_str());
    return folder_ + L"/" + name + L".palette";
}

std::optional<std::vector<Palette::Color>> PaletteManager::readPaletteFile(const std::wstring& path)
{
    const fs::path file(System::toNarrow(path));
    std::error_code error;
    // The type is tested before the size, so a missing file or a folder ends here. A failing
    // file_size sets the error and returns the largest possible value, which is refused as well.
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > sizeLimit || error)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // Content alone never makes the read fail: an empty or unrelated text gives 64 unnamed black
    // colours, since parse() skips what it does not understand.
    return Palette::parse(text.str());
}

// The path is used as given. The name check lives in palettePath(), and exceptions are left to the
// caller, as savePalette() does by turning them into a report.
void PaletteManager::savePaletteFile(const std::wstring& path, const Palette& palette)
{
    System::Log::info("Effect::PaletteDefine::savePaletteFile", L"save palette file : %ls", path.c_str());
    System::IniFile::Save file(path);
    for (const auto& [key, value] : Palette::formatLines(palette.colors))
        file.writeValue(key, std::string_view(value));
    file.close();
}

void PaletteManager::reportError(const std::wstring& text) const
{
    // Logged first, so the message is kept even when no reporter was supplied.
    System::Log::error("Effect::PaletteManager", L"%ls", text.c_str());
    if (reportError_)
        reportError_(text);
}

void PaletteManager::inEditSection(const std::function<void()>& change) const
{
    if (editSection_)
        editSection_(change);
    else
        change();
}

// Replaces every registered palette with a new object read from disk. Pointers handed out earlier
// stay alive through their shared ownership but no longer belong to the registry, so callers have
// to look their palettes up again.
void PaletteManager::reload()
{
    palettes_.clear();
    std::error_code error;
    // The error-code overloads keep a missing or unreadable folder from throwing at this point;
    // the loop simply does not run and the default palette below takes over.
    for (fs::directory_iterator it(System::toNarrow(folder_), error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() == ".palette")
            registerPalette(System::toWide(it->path().string()));
    }
    // The default is registered before it is saved, so it is usable even if writing fails. Once
    // written, the next reload finds it as an ordinary file.
    if (palettes_.empty()) {
        auto palette = Palette::makeDefault();
        palettes_.emplace(palette->name, palette);
        savePalette(*palette);
    }
    // Has to come last, because registerPalette() adds palettes without touching the preset
    // colours.
    reloadPresetColor();
}

void PaletteManager::registerPalette(const std::wstring& path)
{
    try {
        const std::wstring name = System::FileName::getFileTitle(path);
        auto colors = readPaletteFile(path);
        // An unreadable file is skipped without a report.
        if (!colors)
            return;
        auto palette = std::make_shared<Palette>(name, std::move(*colors));
        // emplace keeps the palette already registered under the name, so a second one is reported
        // and discarded.
        if (palettes_.emplace(name, palette).second)
            System::Log::info("Effect::PaletteManager::registerPalette", L"register palette [%ls]", name.c_str());
        else
            reportError(L"Failed to register palette. [" + name + L"]\n\nDuplicate params with the same key exist.");
    } catch (const std::exception& e) {
        reportError(L"Failed to register palette. [" + path + L"]\n\n" + System::toWide(e.what()));
    }
}

// Rebuilds the presets from the names in the registered palettes. The old defines are destroyed
// here, so pointers from getPresetColorList() or findPresetColor() must not be kept across this
// call.
void PaletteManager::reloadPresetColor()
{
    presetColors_.clear();
    for (const auto& [name, palette] : palettes_)
        for (const auto& color : palette->colors) {
            if (color.name.empty())
                continue;
            // The counter is not reset between rebuilds, so numbers keep growing; only their
            // relative order matters. A duplicate name uses up a number too, which leaves a gap.
            // Within one palette the numbers follow the colour index.
            const int order = order_++;
            // The first colour met with a name defines the preset; later ones with the same name
            // are passed over.
            if (!presetColors_.count(color.name))
                presetColors_.emplace(color.name, std::make_unique<PresetColorDefine>(color, order));
            System::Log::info(
                "Effect::PaletteManager::reloadPresetColor", L"register preset color [%ls]", color.name.c_str());
        }
}

void PaletteManager::savePalette(const Palette& palette)
{
    try {
        // palettePath() is called inside the try, so a refused name ends in the same report as a
        // failed write and callers need no handling of their own.
        savePaletteFile(palettePath(palette.name), palette);
    } catch (const std::exception&) {
        reportError(L"パレットの保存に失敗しました");
    }
}

void PaletteManager::renamePalette(const std::wstring& oldName, const std::wstring& newName)
{
    try {
        // Both names pass through palettePath(), so neither the source nor the target can lie
        // outside the folder.
        const fs::path from(System::toNarrow(palettePath(oldName)));
        const fs::path to(System::toNarrow(palettePath(newName)));
        fs::rename(from, to);
    } catch (const std::exception& e) {
        reportError(System::toWide(e.what()));
    }
    // Runs after a failure as well, bringing the registry back in line with the files. The new
    // name reaches the palette only this way, since registerPalette() takes it from the path.
    inEditSection([this] { reload(); });
}

// Gives one colour a preset name, or removes its name when none is passed. A null palette or an
// index past the end is ignored.
void PaletteManager::setPresetColorName(
    const std::shared_ptr<Palette>& palette, size_t index, const std::optional<std::wstring>& name)
{
    if (!palette || index >= palette->colors.size())
        return;
    if (name) {
        // A name belongs to one colour across all palettes, so it is first taken from every other
        // holder. Moving "red" from the default palette to another one clears it in the default
        // and saves that file, then names the new colour.
        for (const auto& [other, each] : palettes_) {
            bool changed = false;
            for (auto& color : each->colors)
                if (color.name == *name) {
                    color.name.clear();
                    changed = true;
                }
            // The target palette is left out here because it is saved once below, after its new
            // name is set.
            if (changed && each != palette)
                savePalette(*each);
        }
        palette->colors[index].name = *name;
    } else
        palette->colors[index].name.clear();
    savePalette(*palette);
    // The presets are rebuilt from memory, without reading the files again.
    inEditSection([this] { reloadPresetColor(); });
}

std::shared_ptr<Palette> PaletteManager::findPalette(const std::wstring& name) const
{
    const auto found = palettes_.find(name);
    return found == palettes_.end() ? nullptr : found->second;
}

std::vector<PaletteManager::MenuItem> PaletteManager::getPaletteMenu() const
{
    std::vector<MenuItem> items;
    for (const auto& [name, palette] : palettes_) {
        const size_t dot = name.find(L'.');
        // Only a name with exactly one dot and text on both sides is split: "a.b" becomes item "b"
        // in group "a", while ".a", "a." and "a.b.c" stay whole and ungrouped.
        const bool grouped = dot != std::wstring::npos && dot > 0 && dot + 1 < name.size()
            && name.find(L'.', dot + 1) == std::wstring::npos;
        items.push_back(grouped ? MenuItem { name.substr(dot + 1), name.substr(0, dot), palette }
                                : MenuItem { name, L"", palette });
    }
    // The registry is unordered, so sorting gives the menu a steady order. It compares full names,
    // group prefix included, not the shown item.
    std::sort(items.begin(), items.end(),
        [](const MenuItem& a, const MenuItem& b) { return a.palette->name < b.palette->name; });
    return items;
}

std::vector<std::wstring> PaletteManager::getPaletteGroups() const
{
    std::vector<std::wstring> groups;
    // Groups come in the order of their first palette in the sorted menu, each listed once.
    for (const auto& item : getPaletteMenu())
        if (!item.group.empty() && std::find(groups.begin(), groups.end(), item.group) == groups.end())
            groups.push_back(item.group);
    return groups;
}

// The pointers are borrowed from presetColors_ and hold only until the next reloadPresetColor().
std::vector<const PresetColorDefine*> PaletteManager::getPresetColorList() const
{
    std::vector<const PresetColorDefine*> list;
    for (const auto& [name, define] : presetColors_)
        list.push_back(define.get());
    // The map has no useful order, so the number given at registration decides.
    std::stable_sort(list.begin(), list.end(),
        [](const PresetColorDefine* a, const PresetColorDefine* b) { return a->order.get() < b->order.get(); });
    return list;
}

PresetColorDefine* PaletteManager::findPresetColor(const std::wstring& name) const
{
    const auto found = presetColors_.find(name);
    return found == presetColors_.end() ? nullptr : found->second.get();
}

std::vector<std::wstring> PaletteManager::getPresetColorLabels() const
{
    std::vector<std::wstring> labels;
    // Labels appear in preset order, each once; colours without a label add nothing.
    for (const auto* define : getPresetColorList()) {
        const std::wstring label = define->label;
        if (!label.empty() && std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(label);
    }
    return labels;
}

} // namespace Effect
