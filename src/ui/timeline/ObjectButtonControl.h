// One entry of the object list: the object's icon and name, its show/enable check and,
// for objects with pictures, the preview-editing lock.
#pragma once

#include <memory>
#include <string>

#include "window/control/ButtonControl.h"
#include "window/control/CheckBitmapButtonControl.h"
#include "window/control/CheckButtonControl.h"
#include "window/control/ListItemBase.h"

namespace Edit {
class Object;
}

namespace Component {

class ObjectListComponent;

class ObjectButtonControl : public Control::ButtonControl, public Control::ListItemBase {
public:
    // itemHeight: the style's "ListItemHeight"; the entry is two pixels taller for its separator.
    ObjectButtonControl(Control::ListItemControl& list, ObjectListComponent& pane, int itemHeight,
        const std::shared_ptr<Edit::Object>& object);

    // Binds an object (the icon is chosen again only for another object); the check and
    // the lock take its flags. Returns the check's state.
    bool setObject(const std::shared_ptr<Edit::Object>& object);

    void procPaint() override;
    void procMove() override;
    void procCaptureLost() override;
    void procHoldRelease() override;
    void procContextMenu(int x, int y) override;
    // Names the entry's layer and kind, which the entry itself does not show.
    void procHover() override;

    Control::CheckBitmapButtonControl lock;
    Control::CheckButtonControl check;

private:
    // The hover tip's text: "<layer name> : <first effect's name>".
    std::wstring hoverText() const;
    // Selected entries stand out; with nothing selected, the focus object's entry does.
    int bodyBrush() const;

    ObjectListComponent& pane_;
    int itemHeight_;
    std::shared_ptr<Edit::Object> object_;
    int icon_ = 0;
};

} // namespace Component
