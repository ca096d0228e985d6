// One ICU collator for the default locale, made once; ICU collators are safe to use
// from several threads for comparisons.
#include "platform/text/Collation.h"

#include <memory>
#include <string>
#include <unicode/coll.h>
#include <unicode/unistr.h>

namespace Platform::Text {
namespace {

std::unique_ptr<icu::Collator> makeCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    // The C and POSIX locales collate by code point, which sorts no names as people
    // read them: they take the language-neutral order instead.
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string(locale.getVariant()) == "POSIX" || std::string(locale.getLanguage()).empty())
        locale = icu::Locale::getRoot();
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    // Secondary strength drops case, width and kana-type differences; shifted
    // alternates make symbols and spaces ignorable; numeric ordering reads digits.
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, status);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return collator;
}

icu::UnicodeString toUnicode(const std::wstring& text)
{
    return icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
}

} // namespace

int Collation::compareNames(const std::wstring& a, const std::wstring& b)
{
    static const std::unique_ptr<icu::Collator> collator = makeCollator();
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = collator->compare(toUnicode(a), toUnicode(b), status);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

} // namespace Platform::Text
