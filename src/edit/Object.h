// One object of a scene: its frames and sections, its effect chain and its place on a layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effect/context/ObjectFrames.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {
class EffectBase;
}

namespace Edit {

class Group;
class Scene;

// start, end (inclusive) and middlePoints (the section offsets, relative to start) come
// from ObjectFrames, so an object is what effects and movements read while rendering.
// Objects always live in a std::shared_ptr (groups refer to them weakly).
class Object : public Effect::ObjectFrames, public std::enable_shared_from_this<Object> {
public:
    using PointOverrides = Effect::EffectItemNumber::PointOverrides;

    Object() = default;
    ~Object(); // leaves its group
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Index of the section holding the frame (0 before the start, the last after the end).
    int sectionIndexAtFrame(int frame) const;
    // First frame of section i.
    int sectionStart(int i) const;
    // Whether a new boundary may go at the frame: strictly inside its section.
    bool isSectionSplitFrame(int frame) const;
    // Whether some section from the one holding the frame onward is longer than one frame.
    bool hasSplittableSection(int frame) const;
    // The boundary (1..n) that lies exactly at the frame; 0 when none does (the start frame
    // is no boundary: nothing there can be deleted).
    int boundaryAtFrame(int frame) const;
    // Adds one boundary at (or after) the frame; values gives the new points' values.
    // False when no section from the frame on can be split.
    bool insertSection(int frame, const PointOverrides* values);
    // Removes boundary k (1..n) and value point k of every number item.
    void removeSection(int k);
    // Fills left and right with the two parts of this object cut before frame.
    // False (nothing filled) when the frame is not inside (start, end].
    bool splitAt(int frame, Object& left, Object& right, const Scene& scene) const;
    // Joins the directly following object next into this one as a new last section.
    bool appendObject(const Object& next);

    // Copies frames, sections, flags and name, and clones the effects.
    void copyContentFrom(const Object& other);

    void leaveGroup();
    // Leaves the old group and joins group (none: just leaves).
    void joinGroup(const std::shared_ptr<Group>& group);

    // The number items of every effect, in effect and item order.
    std::vector<Effect::EffectItemNumber*> numberItems() const;

    uint8_t hasLayerRange = 0; // the first effect is a control acting on the layers below
    std::vector<std::shared_ptr<Effect::EffectBase>> effects;
    std::shared_ptr<Group> group;
    int32_t layer = -1; // -1: deleted
    uint8_t clipping = 0;
    uint8_t camera = 1;
    std::wstring name;
    uint8_t selected = 0; // in its scene's selection
    uint8_t rangeSelected = 0; // marked by the timeline's range selection
    // Unique per object made in this run ("id" of scripts, which keep state per object).
    const int64_t id = nextId();

private:
    static int64_t nextId();
};

} // namespace Edit
