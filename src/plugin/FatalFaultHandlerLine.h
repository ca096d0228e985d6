// Plugin::FatalFaultHandlerLine: a line of text built and written without the heap, the
// locale or any lock, for a signal handler; and the module that holds an address, looked
// up the same way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Plugin {

class FatalFaultHandlerLine {
public:
    FatalFaultHandlerLine& operator<<(const char* text);
    FatalFaultHandlerLine& operator<<(const wchar_t* text); // as UTF-8
    FatalFaultHandlerLine& operator<<(long number);
    FatalFaultHandlerLine& hex(uintptr_t value); // "0x" and 16 digits

    // Writes the line and a line end to stderr, the one channel sure to be there while the
    // program is going down. Text past 1 KiB is cut.
    void write();

    // The file name of the mapping of this process that holds address, read from the
    // process's own map with plain system calls (the loader's lookup takes a lock); empty
    // when no mapping holds it.
    static void moduleOf(const void* address, char* name, size_t size);

private:
    void put(char c)
    {
        if (length_ + 1 < sizeof text_)
            text_[length_++] = c;
    }

    char text_[1024];
    size_t length_ = 0;
};

} // namespace Plugin
