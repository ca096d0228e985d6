// The text shown when a plug-in or reader cannot be registered.
#pragma once

#include <exception>
#include <string>

namespace Plugin {

// "failed to register <kind> plugin. [<exception type>]\n\n<what>", with the type name
// readable, as the user would look it up ("System::Exception").
std::string registrationFailureText(const char* kind, const std::exception& error);

} // namespace Plugin
