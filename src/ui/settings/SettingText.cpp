// Lookups in the language file's tables.
#include "ui/settings/SettingText.h"

#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"

namespace Component {

namespace {
// The four public functions all go through this one lookup and differ only in the table they name,
// so how a text is found is settled in TranslateService::shown. A text passed to the wrong
// function is sought in another table.
std::wstring lookUp(Translate::TranslateService::Table table, const std::wstring& text)
{
    return Translate::TranslateService::shown(table, text);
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
