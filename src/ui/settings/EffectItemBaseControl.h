// The base of every item row of an effect block: its place in the block (a share of
// the block width), its background, its click and hover actions, and the value area
// into which the concrete row puts its editing parts.
#pragma once

#include <functional>
#include <memory>

#include "effect/item/ItemControlFactory.h"
#include "window/WindowControl.h"

namespace Control {
class TextButtonControl;
class TextClearButtonControl;
}

namespace Effect {
class EffectBase;
class EffectItem;
}

namespace Edit {
class UpdateSection;
}

namespace Window {
class Painter;
}

namespace Component {

class EffectSetting;
class SettingComponent;

class EffectItemBaseControl : public Window::WindowControl, public Effect::ItemControl {
public:
    // block: the effect block that holds the row; effect: the block's own pointer to the
    // effect the row edits.
    EffectItemBaseControl(EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, int height);
    ~EffectItemBaseControl() override;

    void procPaint() override;
    void updateLayout() override;
    void procLButtonDown(int x, int y) override;
    void procMouseEnter() override;
    void procMouseLeave() override;
    void procHover() override;

    // Draws the row and its parts through painter (window coordinates).
    void paint(Window::Painter& painter);
    // Redraws the row at once, background included.
    void repaint();

    // Resting the pointer on the row asks the effect for its information tooltip.
    void setCommandCallback();

    virtual Effect::EffectItem* getEffectItem() { return nullptr; }
    // A file chosen outside the row (a drop on the block); rows that take none throw.
    virtual void updateFile(const std::wstring& path);
    // The pane shows another section.
    virtual void updateSection() { }
    // Reloads the shown value from the item.
    virtual void updateValue() { }

    // What the row draws on top of its background, in window coordinates.
    virtual void paintValue(Window::Painter&) { }
    // Draws the toolkit controls of the row, which draw themselves on the window.
    virtual void paintControls() { }
    // Greys a disabled row over everything drawn on it, its controls included.
    void paintDisabledCover();
    // Takes the enabled state of the row's item (Effect::EffectItem::enabled, set by the
    // effect's updateItemState); a part of a row that turns disabled gives up the
    // keyboard. True when the state changed.
    bool followItemState();

    EffectSetting& block;
    const std::shared_ptr<Effect::EffectBase>& effect;
    SettingComponent& settingComponent;
    int headerWidth;
    int marginWidth;
    float layoutStart = 0.0f;
    float layoutEnd = 1.0f;
    std::function<void()> clickAction;
    std::function<void()> hoverAction;

    // The value area: the row less its margins, in window coordinates.
    Window::MouseRect valueArea() const;

protected:
    // Draws text in the value area from x over w pixels (both from its left edge; w of 0
    // or less reaches its far edge less -w), vertically centred; centred horizontally
    // when centre is set. brush: a style colour id; small: the 80 % text size.
    void paintText(Window::Painter& painter, const std::wstring& text, int x, int w, bool centre = false,
        int brush = -1, bool small = false);
    // The colour of a text field that matches the row: "GroupingSelect" while the row's
    // effect is the pane's focused one, else "Grouping".
    int fieldBrush() const;
    // The item's name as a button at the row's start; a click runs onClick.
    std::unique_ptr<Control::TextButtonControl> makeNameButton(std::function<void()> onClick);
    // The path field after the name, with a clear button while canClear holds; clearing
    // gives the row an empty file.
    std::unique_ptr<Control::TextClearButtonControl> makePathField(std::function<bool()> canClear);
    // Opens an update section's part that every value change of a row sets: the refresh
    // of the time-control pane, the object-changed event and the target as changed object.
    void setChangeFlags(Edit::UpdateSection& section) const;
    // A button row's share of its row, from left to right (0 to 1).
    void placeInRow(float left, float right);
    // One undoable change of the row's item: the change flags set and the effect recorded
    // for undo, then change runs in the section; the row shows the new value and repaints
    // once the section has ended.
    // Opens an undo step with the row's effect and the same effect of the other selected
    // objects recorded; the step stays open for the gesture that follows.
    void beginSelectionUndo();
    void changeItem(const std::function<void(Edit::UpdateSection& section)>& change);
    void paintBackground(Window::Painter& painter, bool always);
    int valueMarginLeft;
};

} // namespace Component
