// C number rules for the thread of a script run.
#include "script/ScriptNumberLocale.h"

namespace Plugin {

ScriptNumberLocale::ScriptNumberLocale()
{
    // A copy of what the thread uses now (the process locale unless the thread set its
    // own), then only its number category replaced.
    locale_t current = duplocale(uselocale(static_cast<locale_t>(nullptr)));
    if (!current)
        return;
    own_ = newlocale(LC_NUMERIC_MASK, "C", current);
    if (!own_) {
        freelocale(current);
        return;
    }
    previous_ = uselocale(own_);
}

ScriptNumberLocale::~ScriptNumberLocale()
{
    if (!own_)
        return;
    uselocale(previous_);
    freelocale(own_);
}

} // namespace Plugin
