// Render::WalkRecursionKeys: the scenes each thread is walking, so that a scene used as its
// own sound source renders silence instead of recursing forever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace Render {

// Walks of one worker run on its own walking thread and also on other workers' walking
// threads (a scene block asked for during their pre-input steps), so each thread keeps
// its own set, and the map of sets is guarded.
class WalkRecursionKeys {
public:
    // Inserts the key for the calling thread; false (and the recursion warning) when present.
    bool enter(int32_t key);
    void leave(int32_t key);
    // Empties the calling thread's set.
    void clear();
    // Whether the calling thread is walking the scene of that key.
    bool holds(int32_t key) const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::thread::id, std::unordered_set<int32_t>> keys_;
    friend struct WalkRecursionKeysProbe; // tests count the scenes walked on the calling thread
};

} // namespace Render
