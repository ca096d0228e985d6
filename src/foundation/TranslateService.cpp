// Translate::TranslateService.
#include "foundation/TranslateService.h"

#include <algorithm>
#include <cerrno>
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
        // Only a file the user put into %Language% is taken unasked: the shipped ones
        // wait to be chosen in the language settings.
        if (Platform::Gui::userInterfaceLanguage() != "ja") {
            auto languages = languageTitles(L"%Language%");
            if (!languages.empty())
                language_ = languages.front();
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

std::wstring TranslateService::translateShown(const std::wstring& text)
{
    if (!active)
        return text;
    const auto* service = System::Singleton<TranslateService>::findInstance();
    return service ? service->translate(text) : text;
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
