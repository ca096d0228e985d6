// The snapshots of a layer record that undo items keep: its settings, its position, and
// whether it exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Edit {

struct Layer;
class UpdateSection;

struct LayerUndoUpdate {
    int32_t x = 0;
    int32_t y = 0;
    float volume = 100.0f;
    float balance = 0.0f;
    uint8_t hide = 0;
    uint8_t lock = 0;
    std::wstring name;

    void capture(const Layer& layer);
    static bool changed(LayerUndoUpdate& before, LayerUndoUpdate& after);
    void restore(UpdateSection& section, const std::shared_ptr<Layer>& target) const;
};

// The layer's slot, which a move and a deletion both change.
struct LayerUndoIndex {
    int32_t index = -1;

    void capture(const Layer& layer);
    bool operator==(const LayerUndoIndex&) const = default;
};

struct LayerUndoMove : LayerUndoIndex {
    void restore(UpdateSection& section, const std::shared_ptr<Layer>& target) const;
};

// Record the deletion of a layer's objects before the layer's own item, so that undo
// (last item first) puts the slot back before the objects return to it. An index of
// -1: the layer does not exist.
struct LayerUndoCreateDelete : LayerUndoIndex {
    void restore(UpdateSection& section, const std::shared_ptr<Layer>& target) const;
};

} // namespace Edit
