// Process-level operations that read their settings from system.conf.
#pragma once

namespace System::Process {

// Applies the thread priority stored under key in system.conf [Config] to the calling
// thread. The stored values are the Windows priority levels (-15 idle, -2 lowest,
// -1 below normal, 0 normal = unchanged, 1 above normal, 2 highest, 15 time critical),
// mapped to the thread's nice value. A raise the system refuses, a malformed value or a
// missing key leave the priority as it is; never throws.
void SetThreadPriority(const char* key);

// The nice value a stored priority level maps to; false for a value that is no level.
bool niceValueOf(int priority, int& nice);

} // namespace System::Process
