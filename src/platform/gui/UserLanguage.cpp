// The desktop's user-interface language from the locale environment.
#include "platform/gui/UserLanguage.h"

#include <cctype>
#include <cstdlib>

namespace Platform::Gui {

std::string userInterfaceLanguage()
{
    for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        // "ja_JP.UTF-8", "en_US:en", "de@euro": the letters before the first separator.
        std::string language;
        for (const char* c = value; *c && std::isalpha(static_cast<unsigned char>(*c)); ++c)
            language += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (language == "c" || language == "posix")
            return {};
        return language;
    }
    return {};
}

} // namespace Platform::Gui
