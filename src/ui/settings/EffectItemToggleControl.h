// The rows of an item that is on or off (check box, check button): the row's box shows
// the item's value, and a click on it, or a toggle of the row, commits the new state as
// one undoable edit.
#pragma once

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectItemControl.h"
#include "window/control/CheckButtonControl.h"

namespace Component {

template <class T> class EffectItemToggleControl : public EffectItemControl<T> {
public:
    using EffectItemControl<T>::EffectItemControl;

    void updateValue() override { box().on = this->item->value != 0; }
    void procMove() override { box().updateLayout(); }
    void paintControls() override { box().procPaint(); }
    // Flips the state and commits it, as a click on the box does.
    void toggle()
    {
        box().on = !box().on;
        commit();
    }
    // Commits the state the box shows.
    void commit()
    {
        const bool value = box().on;
        {
            Edit::UpdateSection section(this->settingComponent.edit);
            this->setItemValue(value, section, [](T& target, bool on) { target.value = on ? 1 : 0; });
            updateValue();
        }
        this->repaint();
    }

protected:
    virtual Control::CheckButtonControl& box() = 0;
};

} // namespace Component
