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

#include "effect/define/EffectMenuDefine.h"
#include "window/PopupMenu.h"

namespace Edit {
class CommandDialogs;
class EditService;
class Object;
}
namespace Effect {
class EffectBase;
class EffectItemNumber;
class EffectService;
class MovementBase;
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

    // What choosing an effect or object entry works on.
    struct EditTarget {
        Effect::EffectService& registry;
        Edit::EditService& edit;
        Edit::CommandDialogs* dialogs = nullptr;
    };
    // The objects a user can add at a layer and frame (kind 200 media objects, 201
    // filters, 202 filter objects), in label folders; choosing one creates it as one
    // undo step, a filter of kind 202 inside a new filter object.
    static void buildAddObjectMenu(
        Window::BaseMenu& menu, const EditTarget& target, int layer, int frame, uint8_t kind);
    // The effects of a list kind and media an object can take, in label folders; the
    // current input (kind 1) or output (kind 2) is marked. Choosing one sets it on the
    // object as one undo step, a filter before position (at the end when null).
    static void buildEffectMenu(Window::BaseMenu& menu, const EditTarget& target,
        const std::shared_ptr<Edit::Object>& object, uint8_t kind, uint8_t media,
        const std::shared_ptr<Effect::EffectBase>& position);
    // The filters an object can take: those a filter object can hold when it is one, else
    // every filter fitting the media of its first effect.
    static void buildFilterMenu(Window::BaseMenu& menu, const EditTarget& target,
        const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<Effect::EffectBase>& position);
    // The switch menus of an effect block's header: the effects of the block's kind that
    // share the effect's label, listed flat with the effect's own define ticked. Choosing
    // a filter or a control replaces the effect; choosing an input sets the object's input.
    static void buildFilterSwitchMenu(Window::BaseMenu& menu, const EditTarget& target,
        const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<Effect::EffectBase>& effect);
    static void buildInputSwitchMenu(Window::BaseMenu& menu, const EditTarget& target,
        const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<Effect::EffectBase>& effect);
    // The alternatives of a control effect (the scene changes): the controls of the same
    // media and label, the effect replaced by the chosen one.
    static void buildControlSwitchMenu(Window::BaseMenu& menu, const EditTarget& target,
        const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<Effect::EffectBase>& effect);
    // The movements a number item offers, its own extras included, by menu order and
    // without the hidden ones.
    static std::vector<const Effect::MovementBase*> movementsFor(
        Effect::EffectService& registry, const Effect::EffectItemNumber& item);

    // The hooks the timeline's and the setting pane's menus call, building from the
    // registry each time a menu opens.
    using ObjectMenuFiller = std::function<void(Window::BaseMenu& menu, int layer, int frame, int kind)>;
    using EffectMenuFiller = std::function<void(Window::BaseMenu& menu, const std::shared_ptr<Edit::Object>& object,
        const std::shared_ptr<Effect::EffectBase>& position)>;
    using MovementLister = std::function<std::vector<const Effect::MovementBase*>(const Effect::EffectItemNumber&)>;
    static ObjectMenuFiller addObjectMenuHook(const EditTarget& target);
    // What the effect and alias definitions ask of the edit model when the add-object menu
    // has them create their objects: each creation one undoable edit of the target.
    static Effect::EffectMenuDefine::EditRequests editRequests(const EditTarget& target);
    static EffectMenuFiller filterMenuHook(const EditTarget& target);
    // The switch menu for the effect given as the position: by the effect's kind.
    static EffectMenuFiller switchMenuHook(const EditTarget& target);
    // The input (kind 1) or output (kind 2) list of an input's block, for the media of the
    // object's first effect, the current one marked.
    static EffectMenuFiller inputOutputMenuHook(const EditTarget& target, uint8_t kind);
    static MovementLister movementListHook(Effect::EffectService& registry);
};

} // namespace Menu
