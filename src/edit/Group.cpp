// Members of an object group.
#include "edit/Group.h"

#include <algorithm>

#include "edit/Object.h"

namespace Edit {

std::vector<std::shared_ptr<Object>> Group::getObjectList() const
{
    std::vector<std::shared_ptr<Object>> list;
    for (const auto& [key, weak] : members_) {
        auto object = weak.lock();
        if (object && object->layer != -1)
            list.push_back(std::move(object));
    }
    // The set has no order of its own; layer then start frame makes every walk repeatable.
    std::sort(list.begin(), list.end(),
        [](const auto& a, const auto& b) { return a->layer != b->layer ? a->layer < b->layer : a->start < b->start; });
    return list;
}

size_t Group::size() const
{
    size_t count = 0;
    for (const auto& [key, weak] : members_)
        if (!weak.expired())
            ++count;
    return count;
}

} // namespace Edit
