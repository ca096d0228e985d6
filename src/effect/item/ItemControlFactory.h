// The seam through which parameter items get their setting-pane controls: the panes
// install one factory function; without it no item makes a control.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effect/item/ItemMenuEntry.h"

namespace Effect {

class EffectBase;
class EffectItem;

// The control classes that items ask for; the panes map each kind to their own class.
enum class ItemControlKind {
    Check,
    CheckButton,
    ComboFile,
    FontSelect,
    MaskSelect,
    Scene,
    Select,
    SelectButton,
    Number,
    Color,
    Text,
    String,
    File,
    Integer,
    LayerRange,
    MediaFile,
    Button,
};

// What an item's createControl hands back: the panes' control classes derive from it.
class ItemControl {
public:
    virtual ~ItemControl() = default;
};

// The window that a control is placed in: the panes' effect block derives from it.
class ItemControlParent {
public:
    virtual ~ItemControlParent() = default;
    // Makes the row of item ask its effect for the information tooltip (an event of code
    // EffectEvent::commandButton) while the pointer rests on it. Effects that load a file
    // call it on their file item; a parent without such a row ignores it.
    virtual void setCommandCallback(EffectItem&) { }
    // Whether the pane shows play positions as frame numbers (its option
    // "DisplayPositionByFrame").
    virtual bool displaysPositionByFrame() const { return false; }
    // Maps a value to another; endPoint is true for a slider that shows the last point of
    // the item and not its first.
    using ValueFormat = std::function<double(double value, bool endPoint)>;
    // Makes the row of a number item show and take its values in other units: toShown
    // turns a value of the item into the shown one, fromShown turns a shown one back, and
    // step is the step of the shown values. A parent without such a row ignores it.
    virtual void setValueFormat(EffectItem&, ValueFormat /*toShown*/, ValueFormat /*fromShown*/, double /*step*/) { }
    // Gives the row of a file item an extra button with that caption, at the row's right
    // end; onClick runs on a click. A parent without such a row ignores it.
    virtual void addFileButton(EffectItem&, std::wstring /*caption*/, std::function<void()> /*onClick*/) { }
    // Whether the object the pane shows draws a picture: its first effect is an input of
    // video, or of video and sound whose next effect handles video.
    virtual bool objectShowsVideo() const { return false; }
    // Gives the row of a button item the action its click runs (the waveform's preset
    // button opens a menu of the block): the button takes presses from then on. A parent
    // without such a row ignores it.
    virtual void setButtonAction(EffectItem&, std::function<void()> /*onClick*/) { }
    // Shows a menu of the effect's choices at the pointer.
    virtual void showMenu(std::vector<ItemMenuEntry> /*entries*/) { }
};

class ItemControlFactory {
public:
    using Function = std::function<std::shared_ptr<ItemControl>(
        ItemControlKind kind, ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect, EffectItem& item)>;

    // Installed once by the setting panes at start-up; an empty function removes it.
    static void set(Function function);
    // The new control, or an empty pointer when no factory is installed.
    static std::shared_ptr<ItemControl> create(
        ItemControlKind kind, ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect, EffectItem& item);
};

} // namespace Effect
