// The setting pane's file dialog, font menu and preset colour menu.
#include "app/SettingPaneHooks.h"

#include <memory>

#include "app/MenuBuilder.h"
#include "app/MessageDialogs.h"
#include "effect/palette/PaletteManager.h"
#include "foundation/Singleton.h"
#include "media/FontManager.h"
#include "platform/gui/Surface.h"
#include "plugin/InputService.h"
#include "ui/dialogs/SliderSettingDialog.h"
#include "window/WindowService.h"

namespace Dialog {

// Cuts the define at its NULs first and pairs the pieces afterwards: "Image", NUL, "*.png", NUL
// becomes the parts "Image" and "*.png", and so one filter. An empty define gives no filters.
std::vector<std::pair<std::wstring, std::wstring>> SettingPaneHooks::splitFilter(const std::wstring& define)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start < define.size()) {
        size_t end = define.find(L'\0', start);
        // A last piece without its closing NUL still counts; start then moves past the end and the
        // loop stops.
        if (end == std::wstring::npos)
            end = define.size();
        // Empty pieces are kept here, since dropping one would shift every later text onto the
        // wrong pattern list.
        parts.push_back(define.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::pair<std::wstring, std::wstring>> filters;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty() && !parts[i + 1].empty())
            filters.emplace_back(parts[i], parts[i + 1]);
    return filters;
}

// The callbacks run long after this returns and hold input and shared as plain pointers, so both
// must outlive services.
void SettingPaneHooks::install(
    Component::SettingPane::Services& services, const Plugin::InputService* input, Effect::PaletteManager* shared)
{
    services.openFile = [](std::wstring& path, const std::wstring& define) {
        std::vector<FileFilter> filters;
        for (auto& [description, patterns] : splitFilter(define))
            filters.push_back({ description, patterns });
        // Added after the define's own filters, so the dialog has a choice even when the define is
        // empty.
        filters.push_back({ L"All Files (*.*)", L"*" });
        return showOpenFileDialog(path, filters);
    };
    if (input) {
        services.fileFilter = [input](Component::SettingComponent::FileKind kind) {
            using Kind = Component::SettingComponent::FileKind;
            switch (kind) {
            case Kind::image:
                return input->imageFilter();
            case Kind::video:
                return input->videoFilter();
            case Kind::readable:
                break;
            }
            // Joining the two defines works only if the first ends with a NUL; otherwise its last
            // pattern list would run into the next text.
            return input->imageFilter() + input->videoFilter();
        };
    }
    services.fontMenu = [](Window::BaseMenu& menu, const std::wstring& current,
                            std::function<void(const std::wstring& family)> chosen) {
        auto* fonts = System::Singleton<Media::FontManager>::findInstance();
        if (!fonts)
            return;
        Menu::MenuBuilder::buildFontMenu(
            menu, fonts->getSortedFontList(),
            [chosen](const Media::FontDefine* font) { chosen(font ? font->name : std::wstring()); }, current);
    };
    services.sliderSettingDialog = [windows = &services.window](int& mode, int& ratio) {
        Dialog::DialogHost host { windows, static_cast<QWidget*>(windows->mainWindow().nativeHandle()) };
        return SliderSettingDialog(mode, ratio).ask(mode, ratio, host);
    };
    // Without the program's palettes they are read the first time the menu opens.
    auto palettes = std::make_shared<std::unique_ptr<Effect::PaletteManager>>();
    // A std::function must be copyable, which a captured unique_ptr would prevent. Through the
    // shared_ptr, copies of this callback use one manager, loaded once.
    services.presetColorMenu
        = [palettes, shared](Window::BaseMenu& menu, std::function<void(float r, float g, float b)> chosen) {
              Effect::PaletteManager* manager = shared;
              if (!manager) {
                  if (!*palettes) {
                      *palettes = std::make_unique<Effect::PaletteManager>();
                      (*palettes)->reload();
                  }
                  manager = palettes->get();
              }
              Menu::MenuBuilder::buildPresetColorMenu(
                  menu, manager->getPresetColorList(), [chosen](const Effect::PresetColorDefine* define) {
                      // A null define leaves the colour as it is, whereas the font menu above
                      // reports null as an empty family name.
                      if (define)
                          chosen(define->red, define->green, define->blue);
                  });
          };
}

} // namespace Dialog
