// The language the desktop shows its user interface in.
#pragma once

#include <string>

namespace Platform::Gui {

// The primary language subtag, lower-cased ("ja", "en", ...), from LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG, the first one set; "" for the C/POSIX locale or none. Read
// afresh on every call.
std::string userInterfaceLanguage();

} // namespace Platform::Gui
