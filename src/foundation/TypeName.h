// The name of a class as written in the source, for messages and for places that name
// where a failure happened.
#pragma once

#include <string>
#include <typeinfo>

namespace System {

// "Effect::MovieLoad" for typeid(Effect::MovieLoad); the compiler's own name where it
// cannot be read back.
std::string typeName(const std::type_info& type);

} // namespace System
