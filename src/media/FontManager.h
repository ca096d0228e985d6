// The installed font families the editor offers, one entry per family name, looked up
// by name with bold and italic, and listed sorted by name or by their menu order.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "media/FontDefine.h"

namespace Media {

class FontManager {
public:
    // Registers the system's fonts. userLocale is like "ja-JP" (empty: none); the
    // default family is used for names that are not installed.
    FontManager(std::string userLocale, std::wstring defaultFamily);
    // The user's locale from the environment (LC_ALL, LC_MESSAGES, LANG), "ja_JP.UTF-8"
    // becoming "ja-JP"; empty for C and POSIX.
    static std::string environmentLocale();

    // The face for the name; an unknown name gives the default family (or the first
    // installed one). Throws System::Exception when no font is installed at all.
    FontChoice getFont(const std::wstring& name, bool bold, bool italic) const;
    std::vector<const FontDefine*> getFontListByName() const;
    std::vector<const FontDefine*> getSortedFontList() const;
    const FontDefine* find(const std::wstring& name) const;
    // The family named at construction (the setting "DefaultFamily").
    const std::wstring& getDefaultFamily() const { return defaultFamily; }

private:
    void registerFont(const std::string& userLocale);
    static FontChoice matchFace(const Platform::Text::FamilyRecord& family, int weight, int stretch, bool italic);

    std::wstring defaultFamily;
    std::unordered_map<std::wstring, FontDefine> table;
    int32_t counter = 0;
};

} // namespace Media
