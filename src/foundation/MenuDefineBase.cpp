// Menu definitions and their user settings.
#include "foundation/MenuDefineBase.h"

#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"

namespace Menu {

namespace {
// The main settings store, or null while no settings are loaded (tools and tests
// that make definitions without the settings service keep the defaults).
System::IniFile* mainStore() { return System::Singleton<Setting::SettingService::MainStore>::findInstance(); }
}

MenuDefineBase::MenuDefineBase(
    const char* prefix, const std::wstring& name, int order, const std::wstring& label, bool visible)
    : sectionName(std::string(prefix) + "." + System::toNarrow(name))
    , settings(sectionName.c_str())
    , label(settings, "label", label)
    , order(settings, "order", order)
    , hide(settings, "hide", visible ? 0 : 1)
{
    loadSettings();
}

MenuDefineBase::~MenuDefineBase() { saveSettings(); }

void MenuDefineBase::saveSettings()
{
    if (saved_)
        return;
    saved_ = true;
    if (System::IniFile* store = mainStore()) {
        try {
            settings.save(*store);
        } catch (const std::exception&) {
            // Only running out of memory gets here; the store keeps what it had.
        }
    }
}

void MenuDefineBase::loadSettings()
{
    if (System::IniFile* store = mainStore()) {
        settings.load(*store);
    } else {
        const System::IniFile empty;
        settings.load(empty);
    }
}

} // namespace Menu
