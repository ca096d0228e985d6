// How long a wait took, and from how long on a wait is named: a program that stays alive
// after its window went (a disk slow to sync, a worker still running) says what it waited for.
#pragma once

#include <chrono>

namespace System {

// A wait of this many milliseconds or more is named in the log (or on stderr once the log
// has closed).
constexpr long long slowWaitMs = 100;

inline long long millisecondsSince(std::chrono::steady_clock::time_point begun)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun).count();
}

} // namespace System
