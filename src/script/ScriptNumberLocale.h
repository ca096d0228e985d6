// Plugin::ScriptNumberLocale: while it lives, the calling thread's locale with C number
// rules. The plain Lua engine writes and reads numbers through the C library (tostring,
// tonumber, string.format), so under a user locale with a decimal comma a script would
// see "1,5" where the other engine and every stored file say "1.5". The other categories
// stay as they are (dates, for one, keep the user's language).
#pragma once

#include <locale.h>

namespace Plugin {

class ScriptNumberLocale {
public:
    ScriptNumberLocale();
    ~ScriptNumberLocale();
    ScriptNumberLocale(const ScriptNumberLocale&) = delete;
    ScriptNumberLocale& operator=(const ScriptNumberLocale&) = delete;

private:
    locale_t own_ = static_cast<locale_t>(nullptr);
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

} // namespace Plugin
