// Translate::TranslateService.
#include "foundation/TranslateService.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <iterator>

#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/UserLanguage.h"
#include "platform/os/FileSystem.h"

namespace Translate {
namespace {
bool active = false; // main thread only

const char* const sectionNames[TranslateService::tableCount] = { "Effect", "Message", "Menu", "Dialog", "Name" };

// The language files that come with the program; a file of the same name in %Language%
// takes their place.
const wchar_t* const shippedFolder = L"%AppInstall%/Language";

// The titles of the *.vtl2 files in folder, in the directory's order.
std::vector<std::wstring> languageTitles(const std::wstring& folder)
{
    std::vector<std::wstring> titles;
    for (const auto& file : System::File::findFiles(folder + L"/*.vtl2"))
        titles.push_back(System::FileName::getFileTitle(file.path));
    return titles;
}

// The conversions of a printf pattern in their order ("%3.2f" gives "f", "%%" none, "%ls"
// gives "ls", a '*' width "*"), each ended by ';'.
std::wstring conversions(const std::wstring& pattern)
{
    std::wstring kinds;
    for (size_t at = pattern.find(L'%'); at != std::wstring::npos; at = pattern.find(L'%', at)) {
        size_t end = pattern.find_first_not_of(L"0123456789.-+ #", at + 1);
        if (end == std::wstring::npos) {
            kinds += L"!"; // a '%' that ends the text converts nothing safely
            break;
        }
        if (pattern[end] == L'%') {
            at = end + 1;
            continue;
        }
        size_t kind = end;
        while (kind < pattern.size() && std::wcschr(L"hlLqjzt", pattern[kind]))
            ++kind;
        kinds += pattern.substr(end, kind + 1 - end) + L";";
        at = kind + 1;
    }
    return kinds;
}

// The two characters '\' 'n' stand for a line break in language files.
std::wstring withLineBreaks(std::wstring text)
{
    for (size_t at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at + 1))
        text.replace(at, 2, L"\n");
    return text;
}
} // namespace

TranslateService::TranslateService()
    : binding_(group_, Setting::SettingService::getMainStore())
{
    load();
}

bool TranslateService::isActive() { return active; }

void TranslateService::load()
{
    if (language_ == L"*") {
        language_ = std::wstring();
        // A desktop that does not speak Japanese starts in the first language found:
        // one the user put into %Language%, else one shipped with the program, so that
        // a fresh install on an English desktop starts in English.
        if (Platform::Gui::userInterfaceLanguage() != "ja") {
            auto languages = listLanguages();
            if (languages.size() >= 2)
                language_ = languages[1];
        }
    }
    if (language_.get().empty()) {
        active = false;
        return;
    }
    try {
        std::wstring path = L"%Language%/" + language_.get() + L".vtl2";
        System::FileName::expandVariable(path);
        if (!System::File::exists(path)) {
            std::wstring shipped = std::wstring(shippedFolder) + L"/" + language_.get() + L".vtl2";
            System::FileName::expandVariable(shipped);
            if (System::File::exists(shipped))
                path = shipped;
        }
        System::IniFile store; // a missing file is an empty store
        store.loadFile(path);
        for (int table = 0; table < tableCount; ++table) {
            auto& map = tables_[table];
            map.clear();
            auto section = store.getSection(sectionNames[table]);
            map.reserve(static_cast<size_t>(std::distance(section.begin(), section.end())));
            for (const auto& [key, value] : section) {
                std::wstring text = withLineBreaks(System::toWide(key));
                std::wstring translation = value.text.empty() ? text : withLineBreaks(System::toWide(value.text));
                map[text] = std::move(translation);
            }
        }
        active = true;
    } catch (const std::exception&) {
        // The main settings then keep no language that fails to load.
        language_ = std::wstring();
        active = false;
    }
}

const wchar_t* TranslateService::find(Table table, const wchar_t* text) const
{
    if (!text)
        return nullptr;
    const auto& map = tables_[table];
    auto found = map.find(text);
    return found == map.end() ? text : found->second.c_str();
}

std::wstring TranslateService::translate(const std::wstring& text) const
{
    return active ? find(Menu, text.c_str()) : text;
}

std::wstring TranslateService::translateShown(const std::wstring& text) { return shown(Menu, text); }

std::wstring TranslateService::shown(Table table, const std::wstring& text)
{
    if (!active)
        return text;
    const auto* service = System::Singleton<TranslateService>::findInstance();
    return service ? std::wstring(service->find(table, text.c_str())) : text;
}

std::wstring TranslateService::shownPattern(Table table, const std::wstring& pattern)
{
    std::wstring translated = shown(table, pattern);
    return conversions(translated) == conversions(pattern) ? translated : pattern;
}

std::vector<std::wstring> TranslateService::listLanguages() const
{
    std::vector<std::wstring> languages { L"Default" };
    for (std::wstring& title : languageTitles(L"%Language%"))
        languages.push_back(std::move(title));
    for (std::wstring& title : languageTitles(shippedFolder))
        if (std::find(languages.begin(), languages.end(), title) == languages.end())
            languages.push_back(std::move(title));
    return languages;
}

void TranslateService::registerLanguageFile(const std::wstring& path)
{
    std::wstring source = path;
    System::FileName::expandVariable(source);
    std::wstring target = L"%Language%/" + source.substr(source.rfind(L'/') + 1);
    System::FileName::expandVariable(target);
    if (!Platform::Os::copyFile(System::toNarrow(source), System::toNarrow(target), false))
        throw System::Exception::fromErrno("copyFile", "Translate::TranslateService::registerLanguageFile", errno);
    language_ = System::FileName::getFileTitle(target);
    reload();
    if (messageHandler_) {
        const wchar_t* text = L"\u8a00\u8a9e\u30d5\u30a1\u30a4\u30eb\u3092\u8a2d\u5b9a\u3057\u307e\u3057\u305f";
        messageHandler_(active ? find(Message, text) : text, L"Vetrel Lumeda2");
    }
}

void TranslateService::reload()
{
    load();
    if (reloadHandler_)
        reloadHandler_();
}

void TranslateService::applyLanguage(const std::wstring& language)
{
    language_ = language;
    reload();
}

} // namespace Translate
