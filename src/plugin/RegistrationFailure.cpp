#include "plugin/RegistrationFailure.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace Plugin {

std::string registrationFailureText(const char* kind, const std::exception& error)
{
    std::string text = std::string("failed to register ") + kind + " plugin. [";
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    text += status == 0 && readable ? readable : typeid(error).name();
    std::free(readable);
    text += "]\n\n";
    text += error.what();
    return text;
}

} // namespace Plugin
