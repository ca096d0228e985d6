#include "app/MenuBuilder.h"

#include <algorithm>

#include "effect/define/MenuDefineBase.h"
#include "effect/palette/PresetColorDefine.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "media/FontDefine.h"

namespace Menu {

size_t MenuBuilder::PathHash::operator()(const std::wstring& path) const
{
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : path) {
        const uint16_t unit = static_cast<uint16_t>(c);
        for (uint8_t byte : { uint8_t(unit & 0xFF), uint8_t(unit >> 8) }) {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
    }
    return static_cast<size_t>(hash);
}

std::wstring MenuBuilder::getDefineLabel(const MenuDefineBase& define)
{
    const std::wstring label = define.label.get();
    auto* translate = System::Singleton<Translate::TranslateService>::findInstance();
    if (translate && Translate::TranslateService::isActive() && !label.empty())
        if (const wchar_t* found = translate->find(Translate::TranslateService::Effect, label.c_str()))
            return found;
    return label;
}

Window::BaseMenu& MenuBuilder::getLabelSubmenu(const std::wstring& label, Window::BaseMenu& menu, FolderMap& folders)
{
    if (label.empty())
        return menu;
    Window::BaseMenu* current = &menu;
    std::wstring path;
    for (const std::wstring& part : System::splitString(label, L'\\')) {
        if (!path.empty() || current != &menu)
            path += L'\\';
        path += part;
        auto found = folders.find(path);
        if (found == folders.end())
            found = folders.emplace(path, std::make_unique<Window::BaseMenu>(*current, part)).first;
        current = found->second.get();
    }
    return *current;
}

void MenuBuilder::buildEntries(Window::BaseMenu& menu, const std::vector<Entry>& entries)
{
    FolderMap folders;
    for (const Entry& entry : entries) {
        if (entry.hidden)
            continue;
        Window::BaseMenu& target = getLabelSubmenu(entry.label, menu, folders);
        auto item = target.insertItem(entry.text, entry.action);
        if (!entry.marked)
            continue;
        item.setRadioCheck().setChecked(true);
        // The folder is marked too when it is an entry of this menu; a deeper folder is
        // not, and stays unmarked.
        if (&target != &menu)
            menu.radioCheckByPosition(menu.getSubMenuPosition(target), true);
    }
}

void MenuBuilder::buildPresetColorMenu(Window::BaseMenu& menu,
    const std::vector<const Effect::PresetColorDefine*>& defines,
    std::function<void(const Effect::PresetColorDefine*)> callback)
{
    std::vector<Entry> entries;
    for (const Effect::PresetColorDefine* define : defines)
        entries.push_back({ define->getDisplayName(), getDefineLabel(*define), define->hide != 0, false,
            [callback, define] { callback(define); } });
    buildEntries(menu, entries);
}

void MenuBuilder::buildFontMenu(Window::BaseMenu& menu, const std::vector<const Media::FontDefine*>& fonts,
    std::function<void(const Media::FontDefine*)> callback, const std::wstring& current)
{
    std::vector<const Media::FontDefine*> sorted = fonts;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const Media::FontDefine* a, const Media::FontDefine* b) { return a->order < b->order; });
    std::vector<Entry> entries;
    for (const Media::FontDefine* font : sorted)
        entries.push_back(
            { font->name, L"", font->hide != 0, font->name == current, [callback, font] { callback(font); } });
    buildEntries(menu, entries);
}

bool MenuBuilder::fitsMedia(uint8_t defineMedia, uint8_t requested)
{
    if (requested == 5)
        return false;
    return requested == 0 || defineMedia == requested || ((defineMedia == 1 || defineMedia == 2) && requested == 3)
        || (defineMedia == 3 && requested != 4);
}

} // namespace Menu
