// The objects of a scene that the user has selected, in order of selection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Edit {

class LayerObjectManager;
class Object;

class ObjectSelection {
public:
    // Adds the object unless it is selected already or its layer is locked.
    void selectObject(const std::shared_ptr<Object>& object, const LayerObjectManager& layers);
    // Selects the object, or every live member of its group; false when it was selected.
    bool selectObjectWithGroup(const std::shared_ptr<Object>& object, const LayerObjectManager& layers);
    void deselectObject(Object& object);
    // Empties the selection and resets its marks.
    void clear();
    // With a selection: whether pred holds for one selected object; without: pred of
    // the focus object when it is live, else false.
    bool anyOf(
        const std::function<bool(const std::shared_ptr<Object>&)>& pred, const std::shared_ptr<Object>& focus) const;
    // Drops deleted objects (layer -1); the tidy pass calls it so the selection never
    // holds an object that is no longer in the scene.
    void dropDeleted();
    bool isSelected(const Object& object) const;

    std::vector<std::shared_ptr<Object>> objects;
    // The selected object remembered on Ctrl+click, to be toggled on mouse-up. Weak: the
    // object may be deleted and destroyed before the mouse comes up.
    std::weak_ptr<Object> ctrlClickObject;
    uint8_t rangedControlSelected = 0;
    int32_t highestLayer = 0;
};

} // namespace Edit
