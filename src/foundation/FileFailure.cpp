#include "foundation/FileFailure.h"

namespace System {

namespace {
thread_local int lastFailure = 0;
}

int FileFailure::last() { return lastFailure; }

void FileFailure::clear() { lastFailure = 0; }

void FileFailure::note(int code) { lastFailure = code; }

} // namespace System
