// Lookups in the language file's tables.
#include "ui/settings/SettingText.h"

#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"

namespace Component {

namespace {
std::wstring lookUp(Translate::TranslateService::Table table, const std::wstring& text)
{
    if (!Translate::TranslateService::isActive())
        return text;
    const auto* service = System::Singleton<Translate::TranslateService>::findInstance();
    const wchar_t* found = service ? service->find(table, text.c_str()) : nullptr;
    return found ? std::wstring(found) : text;
}
} // namespace

std::wstring SettingText::effect(const std::wstring& text) { return lookUp(Translate::TranslateService::Effect, text); }

std::wstring SettingText::menu(const std::wstring& text) { return lookUp(Translate::TranslateService::Menu, text); }

std::wstring SettingText::message(const std::wstring& text)
{
    return lookUp(Translate::TranslateService::Message, text);
}

std::wstring SettingText::dialog(const std::wstring& text) { return lookUp(Translate::TranslateService::Dialog, text); }

} // namespace Component
