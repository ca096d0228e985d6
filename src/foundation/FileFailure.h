// Why a file call failed, for a caller that shows its own message: a failed open throws
// the program's own text with the path only, and the system's reason is gone by the time
// the exception is caught. Kept per thread, so that a writer thread reads its own.
#pragma once

#include <string>

namespace System {

class FileFailure {
public:
    // The errno value of this thread's last failed open, read, write or close of a System::File
    // (a read that found fewer bytes than asked: ErrorCode::shortRead);
    // 0 when none failed since clear.
    static int last();
    static void clear();
    // Called by System::File where a call fails, before anything else can change errno.
    static void note(int code);
    // An exception text with the system's words for this thread's last failure put at the
    // end of its note (before the [Place] block), so a box says why, not only which file;
    // the text as it is when nothing failed or the words are there already.
    static std::string withReason(const std::string& text);
};

} // namespace System
