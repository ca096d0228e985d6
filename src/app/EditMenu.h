// The Edit menu: cursor moves, the object clipboard and object commands, the frame
// range, nudging the focus object, undo and redo, and emptying the caches. Items are
// enabled by conditions evaluated each time a menu of the bar opens.
#pragma once

#include <memory>
#include <vector>

#include "app/MenuBase.h"

namespace Edit {
class Object;
class Scene;
} // namespace Edit

namespace Menu {

class EditMenu : public MenuBase {
public:
    explicit EditMenu(MenuContext context)
        : MenuBase(std::move(context), Window::WindowMenuManager::edit)
    {
    }
    void build() override;

    // The selected objects, or the focus object alone when it lies on a layer.
    std::vector<std::shared_ptr<Edit::Object>> targets() const;
    // The range start or end set at the cursor, as the timeline sets it.
    void setRangeStart();
    void setRangeEnd();
    void clearRange();
    // Focuses the next object under the cursor, layer by layer, wrapping to layer 0.
    void focusObjectAtCursor();
    // Focuses the next (1) or previous (-1) object on the focus object's layer and moves
    // the cursor to its start.
    void stepFocusObject(int direction);

private:
    std::shared_ptr<Edit::Scene> scene() const;
    void storeRange(int32_t start, int32_t end);
};

} // namespace Menu
