// Group numbers of files and pastes.
#include "edit/GroupIdMap.h"

#include "edit/Group.h"

namespace Edit {

int32_t GroupIdMap::numberOf(const std::shared_ptr<Group>& group)
{
    if (!group)
        return 0;
    if (const auto found = numbers_.find(group.get()); found != numbers_.end())
        return found->second;
    const int32_t number = next_++;
    // Keyed by address; the shared pointer stored next keeps the group alive, so no later group
    // can reuse that address.
    numbers_[group.get()] = number;
    groups_[number] = group;
    return number;
}

std::shared_ptr<Group> GroupIdMap::groupOf(int32_t number)
{
    if (number <= 0)
        return nullptr;
    auto& group = groups_[number];
    if (!group) {
        group = std::make_shared<Group>();
        // Recorded in the other direction too, so numberOf returns this same number for the group.
        numbers_[group.get()] = number;
    }
    return group;
}

} // namespace Edit
