// One layer slot of a scene: the layer's settings and its objects sorted by start frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Edit {

class Object;
struct Layer;

// The frames of one control object of the slot and how many layers below it reaches.
struct ControlRange {
    int32_t start = 0;
    int32_t end = 0;
    int32_t reach = 0; // a layer range of 0 (all layers) is stored as 1000000
};

class SceneLayer {
public:
    // A slot with a default layer record whose index is layerIndex.
    explicit SceneLayer(int layerIndex);

    // Positions in objects (objects.size() when none): the first object whose end is at
    // or after frame, and the first whose start is after frame.
    size_t lowerBoundByEndFrame(int frame) const;
    size_t upperBoundByStartFrame(int frame) const;
    // The object covering the frame, or an empty pointer.
    const std::shared_ptr<Object>& findObjectAtFrame(int frame) const;
    // Among the objects meeting [a, b], the one whose start or end is nearest to the
    // middle (the first on a tie); empty when none meets the range.
    const std::shared_ptr<Object>& findObjectNearRange(int a, int b) const;
    // Start frame of the first object after `object` on this slot (order-independent, so
    // it holds between tidy passes too); INT32_MAX when there is none.
    int32_t nextObjectStart(const Object& object) const;
    // End frame of the last object before `object`; INT32_MIN when there is none.
    int32_t previousObjectEnd(const Object& object) const;

    void removeObjectsIf(const std::function<bool(const std::shared_ptr<Object>&)>& predicate);
    void removeObject(const Object& object);

    // Gives the slot a default layer record that takes over the old record's index; the
    // old record is detached (index -1). Returns the new record.
    std::shared_ptr<Layer> resetLayer();

    // Marks the slot for the tidy pass after an object was appended or its frames changed.
    void markChanged(const Object& object);
    // Marks the slot after an object left it (moved or deleted).
    void markRemoved(const Object& object);

    std::vector<std::shared_ptr<Object>> objects;
    uint8_t sortNeeded = 0;
    uint8_t removeNeeded = 0;
    uint8_t rangesNeeded = 0;
    std::shared_ptr<Layer> layer;
    std::vector<ControlRange> controlRanges;
};

} // namespace Edit
