// The constant tables the window toolkit and the panes read: layout sizes from
// style.conf, default pane placements, the timeline's zoom steps and the file-type
// names of the open and save dialogs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Setting {

// Layout values of style.conf, filled when the settings service has loaded its files.
struct UiLayoutValues {
    std::wstring defaultFamily;
    int windowSeparatorSize = 0;
    int footerHeight = 0;
    int scrollBarSize = 0;
    int settingItemHeight = 0;
    int settingItemControlHeight = 0; // SettingItemHeight + 2
    int titleHeaderHeight = 0;
    int explorerHeaderHeight = 0;
    int listItemHeight = 0;
};

class UiStartupTables {
public:
    // The values, zero (and an empty family) until the settings service has run the
    // loaders that registerSettingValues appended.
    static const UiLayoutValues& layout();
    // Appends the loaders to the settings service's listener list. The program entry
    // calls it once before it creates the settings service.
    static void registerSettingValues();

    // Where a pane sits by default: fractions of the main window's client area, the
    // docking area (0 left, 1 right, 2 top, 3 bottom, 4 floating) and visibility.
    struct Placement {
        float left, top, right, bottom;
        int32_t area;
        bool visible;
    };
    enum PaneIndex {
        firstExplorer,
        furtherExplorer,
        sceneList,
        objectList,
        objectSetting,
        colorSetting,
        preview,
        timeline,
        timeSetting,
        textSetting,
        layerSetting,
        log,
        scenePreview,
        paneCount
    };
    static const std::array<Placement, paneCount>& placements();

    // Pixels per 10000 frames, ascending.
    static const std::array<int32_t, 27>& zoomSteps();

    static constexpr const wchar_t* projectFileType = L"ProjectFile (*.vtp2)";
    static constexpr const wchar_t* sceneFileType = L"SceneFile (*.scene)";
    static constexpr const wchar_t* svgFileType = L"SvgFile (*.svg)";
    static constexpr const wchar_t* objFileType = L"ObjFile (*.obj)";
    static constexpr const wchar_t* allFileType = L"AllFile (*.*)";
};

} // namespace Setting
