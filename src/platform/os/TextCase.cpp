#include "platform/os/TextCase.h"

#include <locale.h>
#include <wctype.h>

namespace Platform::Os {

char32_t lowerCase(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // A fixed UTF-8 locale: the process locale (often "C") must not change the result.
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    if (!locale || c > 0x10FFFF)
        return c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
}

} // namespace Platform::Os
