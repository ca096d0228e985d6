#include "platform/os/ErrorText.h"

#include <cerrno>
#include <cstring>

namespace Platform::Os {

std::string errorText(int code)
{
    if (code == 0)
        return "Success";
    if (code < 0 || code > 4095)
        return "unknown error";
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in the buffer.
    const char* text = strerror_r(code, buffer, sizeof(buffer));
    if (!text || std::strncmp(text, "Unknown error", 13) == 0)
        return "unknown error";
    return text;
}

int lastError() { return errno; }

} // namespace Platform::Os
