// Texts and numbers of operating-system errors (errno), for error messages.
#pragma once

#include <string>

namespace Platform::Os {

// strerror text of an errno value; "unknown error" when the system has none.
std::string errorText(int code);

// The calling thread's errno, read before anything else can change it.
int lastError();

} // namespace Platform::Os
