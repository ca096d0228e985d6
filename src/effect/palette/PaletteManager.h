// The palettes of the colour pane, each a file in the defaults folder, and the preset
// colours made of their named colours.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "effect/palette/Palette.h"
#include "effect/palette/PresetColorDefine.h"

namespace Effect {

class PaletteManager {
public:
    struct MenuItem {
        std::wstring item;
        std::wstring group;
        std::shared_ptr<Palette> palette;
    };
    // Shows an error box with the text.
    using ErrorReporter = std::function<void(const std::wstring& text)>;
    // Runs the change inside an edit update section that refreshes the colour panes.
    using EditSection = std::function<void(const std::function<void()>& change)>;

    // folder: where the palette files are ("%Default%" expanded when left empty).
    explicit PaletteManager(ErrorReporter reportError = {}, EditSection editSection = {}, std::wstring folder = {});

    // The file of a palette; a name that could reach outside the folder throws
    // "invalid palette name.".
    std::wstring palettePath(const std::wstring& name) const;
    // The colours of a palette file; nothing when it cannot be read.
    static std::optional<std::vector<Palette::Color>> readPaletteFile(const std::wstring& path);
    // Writes beside the file and puts it in place, so a failed save keeps the old file.
    static void savePaletteFile(const std::wstring& path, const Palette& palette);

    void reload();
    void registerPalette(const std::wstring& path);
    void reloadPresetColor();
    void savePalette(const Palette& palette);
    void renamePalette(const std::wstring& oldName, const std::wstring& newName);
    void setPresetColorName(
        const std::shared_ptr<Palette>& palette, size_t index, const std::optional<std::wstring>& name);

    std::shared_ptr<Palette> findPalette(const std::wstring& name) const;
    std::vector<MenuItem> getPaletteMenu() const;
    std::vector<std::wstring> getPaletteGroups() const;
    std::vector<const PresetColorDefine*> getPresetColorList() const;
    std::vector<std::wstring> getPresetColorLabels() const;
    // The preset colour of that name (its label may be changed), or null.
    PresetColorDefine* findPresetColor(const std::wstring& name) const;

private:
    void reportError(const std::wstring& text) const;
    void inEditSection(const std::function<void()>& change) const;

    ErrorReporter reportError_;
    EditSection editSection_;
    std::wstring folder_;
    std::unordered_map<std::wstring, std::shared_ptr<Palette>> palettes_;
    std::unordered_map<std::wstring, std::unique_ptr<PresetColorDefine>> presetColors_;
    int order_ = 0;
};

} // namespace Effect
