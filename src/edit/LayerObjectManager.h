// The layer slots of a scene and the operations that place, move and resize objects on
// them without letting objects of one slot overlap.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/SceneLayer.h"

namespace Edit {

class Object;
class ObjectList;
class UpdateSection;
struct Layer;

class LayerObjectManager {
public:
    // Layer numbers run from 0 to layerLimit - 1. Anything else, from a caller or a
    // file, is refused: a slot is never made for it.
    static constexpr int32_t layerLimit = 10000;
    // Throws "invalid layer index." (naming place and the number) outside 0..layerLimit-1.
    static void checkLayerIndex(int32_t layer, const char* place);

    LayerObjectManager(); // one empty slot, layer 0
    virtual ~LayerObjectManager();
    LayerObjectManager(const LayerObjectManager&) = delete;
    LayerObjectManager& operator=(const LayerObjectManager&) = delete;

    // The tidy pass: drops objects that left a slot, sorts, rebuilds control ranges and
    // recomputes the last used layer and last frame.
    void updateLayer();
    // The slot, or the shared empty slot (read only) for an index outside the slots.
    const SceneLayer& getLayerSlot(int32_t index) const;
    // Grows the slots to the index and returns that slot; throws for an invalid index.
    SceneLayer& expandLayer(int32_t index);
    int32_t layerCount() const { return static_cast<int32_t>(layers_.size()); }

    // Deletes every object (layer -1) and leaves one empty slot.
    void clearAll();
    // Moves slot a to position b, one neighbour exchange at a time.
    bool moveLayer(int32_t a, int32_t b);
    // Inserts an empty slot at position, with the given layer record or a default one.
    std::shared_ptr<Layer> insertLayer(int32_t position, std::shared_ptr<Layer> layer = nullptr);
    // Deletes the slot's objects, moves the slot past the last used layer and resets
    // its record; returns the new default record.
    std::shared_ptr<Layer> deleteLayer(int32_t index);
    // For every control range of the slots above layer that reaches down to it and meets
    // [a, b]: callback(start, end, whether the range ends exactly at layer).
    void forEachControlRange(int32_t layer, int32_t a, int32_t b,
        const std::function<void(int32_t start, int32_t end, bool isLastLayer)>& callback) const;

    // A new object made from an input (or control, filter) effect by name. The effect
    // manager must be installed (EffectOperations); when it throws, the object is removed.
    std::shared_ptr<Object> createObject(const std::wstring& effectName, int32_t layer, int32_t start, int32_t end);
    // A new object without effects, for loaders and copies.
    std::shared_ptr<Object> addObject(int32_t layer, int32_t start, int32_t end);
    void moveObjectLayer(const std::shared_ptr<Object>& object, int32_t layer);
    // Tidy marks for callers that change an object's frames or delete it themselves.
    void markObjectChanged(const Object& object);
    void markObjectRemoved(const Object& object);
    // Sets the length of an object without sections; returns the object's number of
    // section offsets (0 when it could be changed).
    int changeObjectLength(Object& object, int32_t length, bool keepEnd);
    // Sets the length of an object, scaling its sections. False when nothing changed
    // (same length, or the object's smallest extent would run into the next object).
    bool stretchObjectLength(Object& object, int32_t length);
    // Sets the length of one section, moving the later boundaries and the end. False when
    // nothing changed.
    bool changeSectionLength(Object& object, int32_t section, int32_t length);

    // Pastes the list's copies at (layer + dl, frames + df) under the section's undo step.
    // Returns the first created object (empty for an empty list).
    std::shared_ptr<Object> insertObjectList(
        ObjectList& list, UpdateSection& section, int32_t dl, int32_t df, bool focusFirst);

    int32_t lastLayer = 0; // highest slot holding an object
    int32_t lastFrame = 0; // largest end frame

protected:
    SceneLayer& slot(int32_t index) { return *layers_[static_cast<size_t>(index)]; }
    // Hook for the scene: run after every tidy pass.
    virtual void afterUpdateLayer() { }

private:
    void swapSlots(int32_t a, int32_t b);

    std::vector<std::unique_ptr<SceneLayer>> layers_;
};

} // namespace Edit
