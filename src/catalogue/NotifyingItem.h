// An item whose changes in the setting pane are passed to its effect (the pane calls
// the effect's event operation), declared in place in an effect's item list.
#pragma once

#include <utility>

namespace Effect {

template <class Item> class Notifying : public Item {
public:
    template <class... Args>
    explicit Notifying(Args&&... args)
        : Item(std::forward<Args>(args)...)
    {
        this->notifyChange = 1;
    }
};

} // namespace Effect
