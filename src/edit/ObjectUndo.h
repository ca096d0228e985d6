// The snapshots of an object that undo items keep: frames and name, existence, sections,
// group, effect list, clipping and camera flags, and the control's layer range.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Effect {
class EffectBase;
}

namespace Edit {

class Group;
class Object;
class UpdateSection;

struct ObjectUndoUpdate {
    int32_t layer = -1;
    int32_t start = 0;
    int32_t end = 0;
    std::wstring name;
    // Held only when the object has sections; dropped at commit unless it tells the change.
    std::unique_ptr<std::vector<int32_t>> offsets;

    void capture(const Object& object);
    static bool changed(ObjectUndoUpdate& before, ObjectUndoUpdate& after);
    void restore(UpdateSection& section, const std::shared_ptr<Object>& target) const;
};

struct ObjectUndoCreateDelete {
    int32_t layer = -1; // -1: the object does not exist (deleted)

    void capture(const Object& object);
    bool operator==(const ObjectUndoCreateDelete&) const = default;
    void restore(UpdateSection& section, const std::shared_ptr<Object>& target) const;
};

struct ObjectUndoSection {
    std::vector<int32_t> offsets;

    void capture(const Object& object);
    bool operator==(const ObjectUndoSection&) const = default;
    void restore(UpdateSection& section, const std::shared_ptr<Object>& target) const;
};

struct ObjectUndoGroup {
    std::shared_ptr<Group> group;

    void capture(const Object& object);
    bool operator==(const ObjectUndoGroup&) const = default;
    void restore(UpdateSection& section, const std::shared_ptr<Object>& target) const;
};

struct ObjectUndoEffect {
    std::vector<std::shared_ptr<Effect::EffectBase>> effects;
    // Goes with the list: putting a control in or taking it out changes it.
    uint8_t hasLayerRange = 0;

    void capture(const Object& object);
    bool operator==(const ObjectUndoEffect&) const = default;
    void restore(UpdateSection& section, const std::shared_ptr<Object>& target) const;
};

struct ObjectUndoFlag {
    uint8_t clipping = 0;
    uint8_t camera = 1;

    void capture(const Object& object);
    bool operator==(const ObjectUndoFlag&) const = default;
    void restore(UpdateSection& section, const std::shared_ptr<Object>& target) const;
};

struct ObjectUndoLayerRange {
    int32_t value = 0;

    void capture(const Object& object);
    bool operator==(const ObjectUndoLayerRange&) const = default;
    void restore(UpdateSection& section, const std::shared_ptr<Object>& target) const;
};

} // namespace Edit
