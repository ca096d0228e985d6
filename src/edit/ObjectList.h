// A pasteable set of detached object copies with its layer and frame extent.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Edit {

class LayerObjectManager;
class Object;
class SectionHost;

class ObjectList {
public:
    struct Span {
        int32_t start = 0;
        int32_t end = 0;
    };

    // Appends a detached copy: frames, layer, sections, flags, name, cloned effects, same group.
    void pushObject(const Object& object);
    // Recomputes the extent from the objects.
    void updateRange();
    // Paste fit test against the scene's slots: false (df moved past the collision) when
    // the list at (layer + dl, frames + df) meets an object.
    bool findFreeFrame(const LayerObjectManager& scene, int32_t dl, int32_t& df) const;
    // Pastes the list into the host's current scene in an update section of its own
    // (layers tidied, time pane and object listeners told). Returns the first new object.
    std::shared_ptr<Object> insertObjects(SectionHost& host, int32_t dl, int32_t df, bool focusFirst);
    // Duplicate fit test: frames kept, dl grows by one on a collision.
    bool findFreeLayer(const LayerObjectManager& scene, int32_t& dl) const;

    std::vector<std::shared_ptr<Object>> objects;
    int32_t lowestLayer = 0;
    int32_t highestLayer = 0;
    int32_t earliestStart = 0;
    int32_t latestEnd = 0;
    std::unordered_map<int32_t, Span> layerSpans;
};

} // namespace Edit
