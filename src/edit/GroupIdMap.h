// Numbers of object groups while a file or a paste is written or read (1, 2, …; 0: no group).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Edit {

class Group;

class GroupIdMap {
public:
    // The number of a group, giving it the next number on first sight; 0 for none.
    int32_t numberOf(const std::shared_ptr<Group>& group);
    // The group of a number, made on first use; empty for 0 and negative numbers.
    std::shared_ptr<Group> groupOf(int32_t number);

private:
    std::unordered_map<const Group*, int32_t> numbers_;
    std::unordered_map<int32_t, std::shared_ptr<Group>> groups_; // also keeps numbered groups alive
    int32_t next_ = 1;
};

} // namespace Edit
