// Popup menus built from menu defines each time they open: a define's label is a folder
// path ("A\B") whose levels become nested sub-menus, created where their first member
// goes, so a folder stands at the position of its member with the lowest order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "window/PopupMenu.h"

namespace Effect {
class PresetColorDefine;
}
namespace Media {
struct FontDefine;
}
namespace Menu {
class MenuDefineBase;
}

namespace Menu {

class MenuBuilder {
public:
    // FNV-1a over the UTF-16 units of the path.
    struct PathHash {
        size_t operator()(const std::wstring& path) const;
    };
    // The sub-menus made during one build, by accumulated label path.
    using FolderMap = std::unordered_map<std::wstring, std::unique_ptr<Window::BaseMenu>, PathHash>;

    // One define as the common loop sees it.
    struct Entry {
        std::wstring text;
        std::wstring label;
        bool hidden = false;
        bool marked = false;
        std::function<void()> action;
    };

    // The define's label, through the effect table while a language file is active.
    static std::wstring getDefineLabel(const MenuDefineBase& define);
    // The menu an item with this label goes into, made level by level as needed.
    static Window::BaseMenu& getLabelSubmenu(const std::wstring& label, Window::BaseMenu& menu, FolderMap& folders);
    // The common loop over entries already sorted by order: hidden ones are skipped, each
    // goes into its label's folder, and a marked one (and its first-level folder) gets the
    // bullet.
    static void buildEntries(Window::BaseMenu& menu, const std::vector<Entry>& entries);

    static void buildPresetColorMenu(Window::BaseMenu& menu,
        const std::vector<const Effect::PresetColorDefine*>& defines,
        std::function<void(const Effect::PresetColorDefine*)> callback);
    // The fonts, sorted by their order; the one named current is marked.
    static void buildFontMenu(Window::BaseMenu& menu, const std::vector<const Media::FontDefine*>& fonts,
        std::function<void(const Media::FontDefine*)> callback, const std::wstring& current);

    // Whether a define of media type defineMedia fits a requested media (0 all, 5 none).
    static bool fitsMedia(uint8_t defineMedia, uint8_t requested);
};

} // namespace Menu
