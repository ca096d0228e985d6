// A set of objects that are selected and moved together. A group owns none of them: it
// keeps weak references, so a member that goes away can never be reached through it.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace Edit {

class Object;

class Group {
public:
    // The members that still exist and are not deleted (layer index -1).
    std::vector<std::shared_ptr<Object>> getObjectList() const;
    bool contains(const Object& object) const { return members_.contains(&object); }
    // Members whose objects still exist, deleted ones included.
    size_t size() const;

private:
    friend class Object; // joining and leaving go through the object, which keeps both sides in step
    std::unordered_map<const Object*, std::weak_ptr<Object>> members_;
};

} // namespace Edit
