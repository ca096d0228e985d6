// The colour pane's palette grid: 8 x 8 swatches of one palette. A click applies a
// swatch's colour; the swatch menu stores the pane's colour into it, copies and pastes
// colours and names a swatch as a preset colour; the pane's title button switches,
// creates and renames palettes. The palettes and their files are the palette manager's.
#pragma once

#include <memory>
#include <string>

#include "window/WindowControlRenderTarget.h"

namespace Effect {
class Palette;
}

namespace Window {
class BaseMenu;
}

namespace Component {

class EffectColorSettingComponent;

class EffectColorPaletteControl : public Window::WindowControlRenderTarget {
public:
    static constexpr int columns = 8;

    EffectColorPaletteControl(Window::LayoutVector& area, EffectColorSettingComponent& pane);

    // The swatch under a point of a w x h grid.
    static int swatchAt(int x, int y, int w, int h);
    // The grey of a named swatch's marker frame.
    static float markerGrey(float r, float g, float b);
    // "label.name" or "name"; the display name and label back from a palette name.
    static std::wstring fullName(const std::wstring& name, const std::wstring& label);
    static void splitName(const std::wstring& fullName, std::wstring& name, std::wstring& label);
    // The tooltip of a swatch.
    std::wstring toolTipText(int index) const;

    void procMouseMove(int x, int y) override;
    void procLButtonDown(int x, int y) override;
    void procMouseLeave() override;
    void procContextMenu(int x, int y) override;
    void procHover() override;
    void procPaint() override;

    // Shows the palette of that name, or the first one when there is none of it.
    void setPalette(const std::wstring& name);
    // The palette switch menu with its create and rename entries.
    void fillPaletteMenu(Window::BaseMenu& menu);
    void selectPalette();
    void createPalette();
    void renamePalette();
    // The swatch menu of one swatch.
    void fillSwatchMenu(Window::BaseMenu& menu, int index);
    void setPresetName(int index);
    // The swatch's colour applied to the pane's target.
    void applySwatch(int index);

    std::shared_ptr<Effect::Palette> palette;
    int hovered = -1;
    bool menuOpen = false;

private:
    void savePalette();
    EffectColorSettingComponent& pane_;
};

} // namespace Component
