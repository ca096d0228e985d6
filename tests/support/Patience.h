// How long a test waits for work that takes real time (a worker's first frames, a child
// process) before it calls the work lost. A sanitized build runs five to fifteen times
// slower, so it waits that much longer; a wait still ends as soon as the work is done, and
// a normal build keeps the limit the test names.
#pragma once

#include <chrono>

namespace TestSupport {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr int sanitizerSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
inline constexpr int sanitizerSlowdown = 10;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

inline std::chrono::seconds patience(std::chrono::seconds limit) { return limit * sanitizerSlowdown; }

} // namespace TestSupport
