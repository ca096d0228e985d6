// The index of the first element of a vector of shared pointers that satisfies a predicate.
#pragma once

#include <memory>
#include <vector>

namespace Edit {

// -1 when no element satisfies it.
template <typename T, typename Pred> int findIndexIf(const std::vector<std::shared_ptr<T>>& list, Pred&& pred)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (pred(list[i]))
            return static_cast<int>(i);
    return -1;
}

} // namespace Edit
