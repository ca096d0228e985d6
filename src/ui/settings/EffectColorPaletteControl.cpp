// Palette grid of the colour pane.
#include "ui/settings/EffectColorPaletteControl.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "effect/palette/PaletteManager.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/ColorConversion.h"
#include "ui/settings/EffectColorSettingComponent.h"
#include "ui/settings/SettingText.h"
#include "window/Painter.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"

namespace Component {

namespace {
uint32_t argb(float r, float g, float b)
{
    // Clamping first keeps the result within 0 to 255, so a channel cannot spill into its
    // neighbour's bits. The added half rounds to nearest: 0.5 gives 128.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xff000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

bool fileExists(const std::wstring& path)
{
    // The error_code overload reports a failed query as false instead of throwing, so a path that
    // cannot be examined counts as absent.
    std::error_code error;
    return std::filesystem::exists(System::toNarrow(path), error);
}

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    // The sizes are compared first because std::equal walks b for the length of a and would run
    // past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
        return std::towlower(x) == std::towlower(y);
    });
}

constexpr const wchar_t* overwriteQuestion = L"同名のパレットが存在しています\n上書きしますか？";
} // namespace

EffectColorPaletteControl::EffectColorPaletteControl(Window::LayoutVector& area, EffectColorSettingComponent& pane)
    : WindowControlRenderTarget(area, 0, 0, 1, 1)
    , pane_(pane)
{
    contextMenuEnabled = true;
}

// Scales the point to a cell number, counted row by row from the top left. On an 80 x 80 grid the
// point (25, 79) is column 2 of row 7, so index 58. Points beyond an edge count as the nearest
// edge cell, and -1 comes back only for a grid without area.
int EffectColorPaletteControl::swatchAt(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return -1;
    const int column = std::clamp(x * columns / w, 0, columns - 1);
    const int row = std::clamp(y * columns / h, 0, columns - 1);
    return std::clamp(row * columns + column, 0, columns * columns - 1);
}

// Takes the luminance of the colour and moves it 0.66 towards the other end, so the frame stands
// out from the swatch. Black gives 0.66 and white 0.34. The clamp catches the middle: 0.45 would
// become 1.11 and is held at 0.8, 0.5 would become -0.16 and is held at 0.2.
float EffectColorPaletteControl::markerGrey(float r, float g, float b)
{
    float grey = 0.299f * r + 0.587f * g + 0.114f * b;
    grey = grey < 0.5f ? grey + 0.66f : grey - 0.66f;
    return std::clamp(grey, 0.2f, 0.8f);
}

std::wstring EffectColorPaletteControl::fullName(const std::wstring& name, const std::wstring& label)
{
    return label.empty() ? name : label + L"." + name;
}

// The first dot divides label and name, so "a.b.c" gives label "a" and name "b.c". Without a dot
// the label is emptied. name is written before label is cut from full, so full must not be the
// same string as name.
void EffectColorPaletteControl::splitName(const std::wstring& full, std::wstring& name, std::wstring& label)
{
    const size_t dot = full.find(L'.');
    if (dot == std::wstring::npos) {
        name = full;
        label.clear();
    } else {
        name = full.substr(dot + 1);
        label = full.substr(0, dot);
    }
}

// Leaves the shown palette as it is when there is no manager or the manager has no palettes. It
// does not repaint; the menu handlers call procPaint afterwards.
void EffectColorPaletteControl::setPalette(const std::wstring& name)
{
    Effect::PaletteManager* manager = pane_.palettes;
    if (!manager)
        return;
    std::shared_ptr<Effect::Palette> found = manager->findPalette(name);
    if (!found) {
        const auto list = manager->getPaletteMenu();
        if (list.empty())
            return;
        found = list.front().palette;
    }
    // The setting is written only when the name differs. After a fall back to the first palette it
    // takes that palette's name, so the setting and the grid agree.
    if (pane_.selectPalette.get() != found->name)
        pane_.selectPalette = found->name;
    // The shared pointer keeps this palette alive for the grid even if the manager lets go of it.
    palette = found;
}

// Builds the text from the optional preset name, the palette and the three bytes. A palette called
// "warm.sunset" is shown as "sunset (warm)". An index without a colour gives an empty text.
std::wstring EffectColorPaletteControl::toolTipText(int index) const
{
    if (!palette || index < 0 || size_t(index) >= palette->colors.size())
        return {};
    const auto& entry = palette->colors[size_t(index)];
    std::wstring text;
    if (!entry.name.empty())
        text += SettingText::message(L"プリセット名") + L" : " + entry.name + L"\n";
    std::wstring name, label;
    splitName(palette->name, name, label);
    text += SettingText::message(L"パレット") + L" : " + name;
    if (!label.empty())
        text += L" (" + label + L")";
    const Media::RGB8 b = Media::toRgb8({ entry.red, entry.green, entry.blue });
    text += L"\nR : " + std::to_wstring(b.r) + L"\nG : " + std::to_wstring(b.g) + L"\nB : " + std::to_wstring(b.b);
    return text;
}

void EffectColorPaletteControl::procMouseMove(int x, int y)
{
    const int index = swatchAt(x, y, fullRect.w, fullRect.h);
    // Repaints only when the pointer enters another cell, not on each movement inside one.
    if (index != hovered) {
        hovered = index;
        // Each swatch shows its own tooltip: the hover notice starts again.
        Window::ToolTips::hide();
        procPaint();
    }
}

void EffectColorPaletteControl::procMouseLeave()
{
    // The pointer leaves the grid for the open menu, and the swatch the menu belongs to has to
    // stay marked. The menu's closing callback clears the mark instead.
    if (menuOpen)
        return;
    hovered = -1;
    procPaint();
}

void EffectColorPaletteControl::procLButtonDown(int x, int y)
{
    // Brings hovered up to date with the click's own position, so the swatch applied is the one
    // under this point even if no move came before.
    procMouseMove(x, y);
    if (hovered >= 0)
        applySwatch(hovered);
}

void EffectColorPaletteControl::applySwatch(int index)
{
    // A palette may hold fewer colours than the grid has cells, so a valid cell can still have no
    // colour.
    if (!palette || index < 0 || size_t(index) >= palette->colors.size())
        return;
    const auto& entry = palette->colors[size_t(index)];
    // The stored alpha is not used; the pane gets an opaque colour. setColor has to come first,
    // because applyColor writes the pane's current colour to the target.
    pane_.setColor({ entry.red, entry.green, entry.blue, 1.0f });
    pane_.applyColor();
}

void EffectColorPaletteControl::procHover()
{
    if (hovered < 0 || !palette)
        return;
    Window::ToolTips::showAtCursor(toolTipText(hovered), -1);
}

void EffectColorPaletteControl::savePalette()
{
    if (pane_.palettes && palette)
        pane_.palettes->savePalette(*palette);
}

// Adds nothing for a cell without a colour. The handlers keep the index checked here but read the
// palette member when they run, so the palette must not be exchanged for a shorter one while the
// menu is in use.
void EffectColorPaletteControl::fillSwatchMenu(Window::BaseMenu& menu, int index)
{
    if (!palette || index < 0 || size_t(index) >= palette->colors.size())
        return;
    const size_t a = size_t(index);
    // The reload runs inside an update section of the pane, which stays open until the presets
    // have been read again.
    auto refreshPresets = [this] {
        pane_.inPaletteSection([this] {
            if (pane_.palettes)
                pane_.palettes->reloadPresetColor();
        });
    };
    // The swatch takes the colour (opaque), and the palette file and the presets follow.
    auto store = [this, a, refreshPresets](const EffectColorSettingComponent::Color& colour) {
        // The name is left alone, so a named swatch keeps its name and gets a new colour.
        auto& entry = palette->colors[a];
        entry.red = colour.r;
        entry.green = colour.g;
        entry.blue = colour.b;
        entry.alpha = 1.0f;
        savePalette();
        refreshPresets();
        procPaint();
    };
    // The handler owns a copy of store, since the local one is gone by the time an entry is
    // chosen. The pane's colour is read at that moment, not when the menu is built.
    menu.insertItem(SettingText::menu(L"現在の色を登録"), [this, store] { store(pane_.current); });
    menu.insertSeparator();
    menu.insertItem(SettingText::menu(L"コピー"), [this, a] {
        const auto& entry = palette->colors[a];
        // The copy is kept in the pane rather than in the palette, so it can be pasted after
        // switching to another palette.
        pane_.copied = { entry.red, entry.green, entry.blue, 1.0f };
        procPaint();
    });
    menu.insertItem(SettingText::menu(L"貼り付け"), [this, store] { store(pane_.copied); });
    menu.insertSeparator();
    if (pane_.dialogs.nameLabelFolder) {
        menu.insertItem(SettingText::menu(L"プリセット名を設定"), [this, a] {
            setPresetName(int(a));
            procPaint();
        });
    }
    // Read while the menu is built, as it decides whether the entry for removing the name starts
    // out enabled.
    const bool named = !palette->colors[a].name.empty();
    menu.insertItem(SettingText::menu(L"プリセット名を解除"), [this, a, refreshPresets] {
        palette->colors[a].name.clear();
        savePalette();
        refreshPresets();
        procPaint();
    });
    // Separators count as positions: register 0, separator 1, copy 2, paste 3, separator 4. The
    // remove entry follows at 5, or at 6 when the entry for setting a name stands before it. An
    // item added above must shift both numbers.
    if (!named)
        menu.enableByPosition(pane_.dialogs.nameLabelFolder ? 6 : 5, false);
}

void EffectColorPaletteControl::procContextMenu(int x, int y)
{
    // With no swatch under the pointer the pane's own window menu appears instead.
    if (hovered < 0) {
        Window::PopupMenu menu;
        pane_.createWindowMenu(menu);
        menu.show();
        return;
    }
    (void)x;
    (void)y;
    Window::PopupMenu menu;
    fillSwatchMenu(menu, hovered);
    // Set before the menu is shown, so a leave notice arriving while it is open finds the flag and
    // keeps the mark.
    menuOpen = true;
    menu.show([this] {
        menuOpen = false;
        hovered = -1;
        procPaint();
    });
}

// Builds the folders from the palettes' group labels, then inserts the palettes into them. The
// create and rename entries follow on the root.
void EffectColorPaletteControl::fillPaletteMenu(Window::BaseMenu& root)
{
    Effect::PaletteManager* manager = pane_.palettes;
    if (!manager)
        return;
    const auto list = manager->getPaletteMenu();
    // The folders of the labels, each level a sub-menu of the one before, in first-seen order.
    std::map<std::wstring, std::unique_ptr<Window::BaseMenu>> folders;
    // Maps a whole label to its outermost folder. That is the one sitting directly in the root,
    // where the radio mark of the selected palette's folder is set.
    std::map<std::wstring, Window::BaseMenu*> firstLevelOf;
    // Walks the label level by level, creating what is not there yet, and returns the innermost
    // folder. For "warm\soft" it makes "warm" under the root and "soft" under "warm", returns
    // "soft" and notes "warm" as the first level. An empty label means the root itself.
    auto folderOf = [&](const std::wstring& label) -> Window::BaseMenu& {
        if (label.empty())
            return root;
        Window::BaseMenu* parent = &root;
        std::wstring path;
        size_t start = 0;
        // For "warm\soft", nine characters long, start goes 0, 5, 10, and 10 ends the loop.
        while (start <= label.size()) {
            size_t end = label.find(L'\\', start);
            if (end == std::wstring::npos)
                end = label.size();
            const std::wstring level = label.substr(start, end - start);
            path += (path.empty() ? L"" : L"\\") + level;
            // Folders are keyed by the path so far and not by the level's name, so "a\x" and "b\x"
            // get separate "x" folders.
            auto found = folders.find(path);
            if (found == folders.end())
                found = folders.emplace(path, std::make_unique<Window::BaseMenu>(*parent, level)).first;
            parent = found->second.get();
            if (start == 0)
                firstLevelOf[label] = parent;
            start = end + 1;
        }
        return *parent;
    };
    // This first pass only creates the folders, so all of them exist before the first palette is
    // inserted.
    for (const auto& item : list)
        folderOf(item.group);
    for (const auto& item : list) {
        Window::BaseMenu& menu = folderOf(item.group);
        // Copied for the handler, which must not depend on the list of this call.
        const std::wstring name = item.palette->name;
        auto entry = menu.insertItem(item.item, [this, name] {
            System::Log::info(
                "Component::EffectColorPaletteControl::selectPalette", L"change palette : %ls", name.c_str());
            setPalette(name);
            procPaint();
        });
        // Marks the selected palette and, when it lies in a folder, the outermost folder too, so
        // the selection can be seen without opening it. Folders between the two get no mark.
        if (name == pane_.selectPalette.get()) {
            entry.setRadioCheck();
            if (!item.group.empty())
                if (const int position = root.getSubMenuPosition(*firstLevelOf[item.group]); position >= 0)
                    root.radioCheckByPosition(position, true);
        }
    }
    if (pane_.dialogs.nameLabel) {
        root.insertSeparator();
        root.insertItem(SettingText::menu(L"新しいパレットを作成"), [this] {
            createPalette();
            procPaint();
        });
        root.insertItem(SettingText::menu(L"パレット名を変更"), [this] {
            renamePalette();
            procPaint();
        });
    }
}

void EffectColorPaletteControl::selectPalette()
{
    Window::PopupMenu menu;
    fillPaletteMenu(menu);
    menu.show();
}

// Makes a new palette from the colours of the one shown. The loop ends with a free name or an
// agreed overwrite, and a cancelled dialog leaves everything unchanged.
void EffectColorPaletteControl::createPalette()
{
    Effect::PaletteManager* manager = pane_.palettes;
    if (!manager || !pane_.dialogs.nameLabel || !palette)
        return;
    // Declared outside the loop, so after a refused overwrite the dialog opens with what was
    // entered before.
    std::wstring name, label;
    const auto labels = manager->getPaletteGroups();
    std::wstring full;
    for (;;) {
        if (!pane_.dialogs.nameLabel(SettingText::dialog(L"パレットを作成 - 色設定"), name, label, labels))
            return;
        full = fullName(name, label);
        if (!fileExists(manager->palettePath(full)))
            break;
        // Without a confirm dialog an existing file is never overwritten here; the name is asked
        // for again.
        if (pane_.dialogs.confirm && pane_.dialogs.confirm(SettingText::message(overwriteQuestion)))
            break;
    }
    System::Log::info("Component::EffectColorPaletteControl::createPalette", L"create palette : %ls", full.c_str());
    // A copy, so that clearing the names does not touch the palette being shown. The new palette
    // takes over the colours but none of the preset names.
    std::vector<Effect::Palette::Color> colors = palette->colors;
    for (auto& colour : colors)
        colour.name.clear();
    manager->savePalette(Effect::Palette(full, std::move(colors)));
    // The reload comes before setPalette, which looks the name up in the manager and would show
    // the first palette if it were not known there.
    pane_.inPaletteSection([manager] { manager->reload(); });
    setPalette(full);
}

void EffectColorPaletteControl::renamePalette()
{
    Effect::PaletteManager* manager = pane_.palettes;
    if (!manager || !pane_.dialogs.nameLabel || !palette)
        return;
    // Copied, because the old name is still needed for the path comparison and the rename,
    // whatever happens to the palette object.
    const std::wstring oldName = palette->name;
    std::wstring name, label;
    splitName(oldName, name, label);
    const auto labels = manager->getPaletteGroups();
    std::wstring full;
    for (;;) {
        if (!pane_.dialogs.nameLabel(SettingText::dialog(L"パレット名を変更"), name, label, labels))
            return;
        full = fullName(name, label);
        const std::wstring path = manager->palettePath(full);
        // A path that differs from the old one only in case is the palette's own file, not a
        // clash. Changing "Warm" to "warm", or leaving the name as it was, therefore raises no
        // question.
        if (sameIgnoringCase(path, manager->palettePath(oldName)) || !fileExists(path))
            break;
        if (pane_.dialogs.confirm && pane_.dialogs.confirm(SettingText::message(overwriteQuestion)))
            break;
    }
    System::Log::info("Component::EffectColorPaletteControl::renamePalette", L"rename palette : %ls", full.c_str());
    manager->renamePalette(oldName, full);
    setPalette(full);
}

// Asks for a name and label, starting from the swatch's present ones. A name already used by
// another preset needs a confirmation, while keeping the present name passes at once.
void EffectColorPaletteControl::setPresetName(int index)
{
    Effect::PaletteManager* manager = pane_.palettes;
    if (!manager || !pane_.dialogs.nameLabelFolder || !palette || index < 0 || size_t(index) >= palette->colors.size())
        return;
    const std::wstring current = palette->colors[size_t(index)].name;
    std::wstring name = current;
    std::wstring label;
    if (auto* preset = manager->findPresetColor(current))
        label = preset->label.get();
    const auto labels = manager->getPresetColorLabels();
    for (;;) {
        if (!pane_.dialogs.nameLabelFolder(SettingText::dialog(L"プリセット名を設定 - 色設定"), name, label, labels))
            return;
        if (!manager->findPresetColor(name) || name == current)
            break;
        if (pane_.dialogs.confirm
            && pane_.dialogs.confirm(SettingText::message(L"同名のプリセットが存在しています\n変更しますか？")))
            break;
    }
    manager->setPresetColorName(palette, size_t(index), name);
    // Looked up again after the naming, because a new name may have had no preset before. If there
    // is still none, the label is dropped.
    if (auto* preset = manager->findPresetColor(name))
        preset->label = label;
}

void EffectColorPaletteControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    painter->fillRect(r.x, r.y, r.w, r.h, color(Window::StyleBrushList::Grouping));
    const int w = r.w;
    const int h = r.h;
    // Below 16 pixels a cell is narrower than two, and the one-pixel gap would leave hardly
    // anything to fill.
    if (w < 16 || h < 16 || !palette)
        return;
    int lineWidth = 0, lineHeight = 0;
    painter->measureText(L"Ag", controlFont(), lineWidth, lineHeight);
    for (int row = 0; row < columns; ++row) {
        for (int column = 0; column < columns; ++column) {
            const size_t index = size_t(row * columns + column);
            // Cells beyond the palette's last colour keep the background.
            if (index >= palette->colors.size())
                continue;
            const auto& entry = palette->colors[index];
            // Edges are computed from the full width, which spreads the leftover pixels over the
            // grid. At w = 83 column 1 runs from 11 to 20 and column 2 from 21 to 31. The added 1
            // is the gap between neighbours.
            const int left = w * column / columns + 1;
            const int top = h * row / columns + 1;
            const int right = w * (column + 1) / columns;
            const int bottom = h * (row + 1) / columns;
            painter->fillRect(
                r.x + left, r.y + top, right - left, bottom - top, argb(entry.red, entry.green, entry.blue));
            if (entry.name.empty())
                continue;
            // A named swatch gets its name on a half-transparent band when the cell is taller than
            // two text lines. With 15 pixel lines and h = 320 the cell is 40 high, so the band
            // fits; smaller cells get a grey frame instead.
            if (h / columns > 2 * lineHeight) {
                const int bandTop = bottom - lineHeight - 1;
                painter->fillRect(r.x + left, r.y + bandTop, right - left, bottom - bandTop, 0x80000000u);
                painter->drawElidedText(r.x + left + 1, r.y + bandTop, right - left - 1, bottom - bandTop, entry.name,
                    color(Window::StyleBrushList::Text), controlFont());
            } else {
                const float g = markerGrey(entry.red, entry.green, entry.blue);
                painter->strokeRect(
                    r.x + left + 1, r.y + top + 1, right - left - 2, bottom - top - 2, 2, argb(g, g, g));
            }
        }
    }
    // Drawn after all swatches, so no neighbour covers the frame. The wider edge stroke goes first
    // and the hover colour on top of it.
    if (hovered >= 0) {
        const int column = hovered % columns;
        const int row = hovered / columns;
        const int left = w * column / columns + 2;
        const int top = h * row / columns + 2;
        const int right = w * (column + 1) / columns - 1;
        const int bottom = h * (row + 1) / columns - 1;
        painter->strokeRect(r.x + left - 1, r.y + top - 1, right - left + 2, bottom - top + 2, 3,
            color(Window::StyleBrushList::AnchorEdge));
        painter->strokeRect(
            r.x + left, r.y + top, right - left, bottom - top, 2, color(Window::StyleBrushList::AnchorHover));
    }
}

} // namespace Component
