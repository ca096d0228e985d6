/*
 * Keeps the code of the last failed file call in a per-thread slot and can put its system text
 * into an exception message.
 */
#include "foundation/FileFailure.h"

#include "platform/os/ErrorText.h"

namespace System {

namespace {
thread_local int lastFailure = 0;
}

int FileFailure::last() { return lastFailure; }

void FileFailure::clear() { lastFailure = 0; }

void FileFailure::note(int code) { lastFailure = code; }

std::string FileFailure::withReason(const std::string& text)
{
    if (lastFailure == 0)
        return text;
    const std::string reason = Platform::Os::errorText(lastFailure);
    const size_t place = text.find("\n\n[Place]");
    // The backward search starts at the block, so a reason already in the note is not repeated.
    if (reason.empty() || place == std::string::npos || text.rfind(reason, place) != std::string::npos)
        return text;
    return text.substr(0, place) + "\n" + reason + text.substr(place);
}

} // namespace System
