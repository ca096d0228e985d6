// Plugin::FatalFaultHandlerHeap: the memory the recovery copy of a crashed process
// allocates from. A plug-in that broke the heap may have faulted inside the allocator,
// holding its lock and leaving its lists broken; the copy must not touch that heap.
#pragma once

namespace Plugin {

class FatalFaultHandlerHeap {
public:
    // From now on every allocation of this process comes from a fresh mapping and nothing
    // is ever freed. Only for the short-lived copy made by the fatal-fault handler; the
    // program's own allocator is not called again. Returns false when the build cannot
    // redirect the allocator (a sanitizer owns it); the copy then uses the normal heap.
    static bool useFreshHeap();
};

} // namespace Plugin
