// Effect::ResourceChoiceLists: the names of the drawing resources' figures and wipe
// types as choice lists, index to name, for the select items that pick them. While it
// lives, the figure inputs built afterwards offer its figures (the figure files
// included) and draw them from its resource set, and the wipes draw the patterns of its
// transition list.
#pragma once

#include "effect/item/EffectItemSelect.h"

namespace Resource {
class ResourceSet;
}

namespace Effect {

class ResourceChoiceLists {
public:
    // The resource set must outlive this and every effect built while it lives.
    explicit ResourceChoiceLists(const Resource::ResourceSet& resources);
    ~ResourceChoiceLists();
    ResourceChoiceLists(const ResourceChoiceLists&) = delete;
    ResourceChoiceLists& operator=(const ResourceChoiceLists&) = delete;

    const EffectItemSelect::SharedList& wipeNames() const { return wipes_; }

    // The wipe names of the living lists; without them, the seven built-in wipe types.
    static const EffectItemSelect::SharedList& installedWipeNames();

private:
    EffectItemSelect::SharedList figures_;
    EffectItemSelect::SharedList wipes_;
};

} // namespace Effect
