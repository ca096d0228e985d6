// Registration rules (the user's key wins, a taken default starts without a key),
// key dispatch with its plain-key fall-back, and keyboard.ini.
#include "window/ShortcutTable.h"

#include <algorithm>
#include <exception>
#include <string>

#include "foundation/FilePath.h"
#include "foundation/KeyNameTable.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "window/WindowMouseService.h"

namespace Window {

// Both steps must precede the first addShortcut, which reads the user's keys and may build a menu
// text from the key names.
ShortcutTable::ShortcutTable(std::wstring path, const System::IniFile::SectionRef& keyCodes, Hooks hooks)
    : path_(std::move(path))
    , hooks_(std::move(hooks))
{
    System::KeyNameTable::addKeyCodes(keyCodes);
    load();
}

// Refills only the user's map; shortcuts already registered keep the codes they have.
void ShortcutTable::load()
{
    userMap_.clear();
    System::IniFile file;
    file.loadFile(path_);
    // Sections count up from 0 and the first missing number ends the list. If a name occurs twice,
    // the later section wins.
    for (int n = 0;; ++n) {
        auto section = file.getIndexedSection("shortcut", n);
        if (section.empty())
            break;
        std::wstring name = section.getValue("name").toString();
        userMap_[name] = section.getValue("code").toInt();
    }
    if (file.isModified())
        file.saveFile(path_);
}

void ShortcutTable::save() const
{
    try {
        System::IniFile::Save writer { System::FilePath(path_) };
        int n = 0;
        for (const Shortcut& shortcut : shortcuts_) {
            if (shortcut.code == shortcut.defaultCode)
                continue;
            // The number advances only for entries written, which leaves no gap for load() to stop
            // at.
            writer.writeSection("shortcut." + std::to_string(n++));
            writer.writeValue("name", std::wstring_view(shortcut.name));
            writer.writeValue("code", std::to_string(shortcut.code));
        }
        writer.close();
    } catch (const std::exception& e) {
        System::Log::error("Window::ShortcutTable::save", "%s", e.what());
    }
}

// Registration order matters among defaults: if 0x4053 is already held, a later command with that
// default starts with code 0. A code from the user's map is taken even when held, and a stored 0
// keeps the command without a key.
void ShortcutTable::addShortcut(
    const std::wstring& name, int defaultCode, std::function<void()> callback, const void* menu, int menuCommandId)
{
    int code = defaultCode;
    auto found = userMap_.find(name);
    if (found == userMap_.end()) {
        if (code != 0 && findByCode(code))
            code = 0;
    } else {
        code = found->second;
        // The user's assignment wins over a default registered earlier.
        if (Shortcut* holder = findByCode(code))
            holder->code = 0;
    }
    if (menu && hooks_.setItemKeyText)
        hooks_.setItemKeyText(menuCommandId, code ? Shortcut::getCodeName(code) : std::wstring());
    shortcuts_.push_back({ name, code, defaultCode, std::move(callback), menu, menuCommandId });
}

void ShortcutTable::setCode(size_t index, int code)
{
    if (index >= shortcuts_.size())
        return;
    Shortcut& shortcut = shortcuts_[index];
    shortcut.code = code;
    if (shortcut.menu && hooks_.setItemKeyText)
        hooks_.setItemKeyText(shortcut.menuCommandId, code ? Shortcut::getCodeName(code) : std::wstring());
}

// Code 0 means no key and must not match, or a command without a key would be found. If two
// entries share a code, the one registered first is returned. The pointer holds only until the
// table grows or shrinks.
Shortcut* ShortcutTable::findByCode(int code)
{
    if (code == 0)
        return nullptr;
    for (Shortcut& shortcut : shortcuts_)
        if (shortcut.code == code)
            return &shortcut;
    return nullptr;
}

int ShortcutTable::withModifiers(int virtualKey) const
{
    int held = hooks_.heldModifiers ? hooks_.heldModifiers() : 0;
    return virtualKey | (held & (Shortcut::ctrl | Shortcut::shift | Shortcut::alt));
}

bool ShortcutTable::runKey(int virtualKey)
{
    // The exact combination goes first. With nothing on 0x6041 the search falls back to 0x41,
    // while 0x5041 falls back to 0x1041 because the alt bit stays.
    int code = withModifiers(virtualKey);
    Shortcut* entry = findByCode(code);
    if (!entry) {
        // Shift+key and Ctrl+key fall back to the plain key; Alt+key only to itself.
        int plain = code & ~(Shortcut::ctrl | Shortcut::shift);
        if (plain == 0)
            return false;
        entry = findByCode(plain);
        if (!entry)
            return false;
    }
    // Ending a pressed drag comes before the undo check, so that check sees the state after the
    // cancel.
    WindowMouseService& mouse = WindowMouseService::instance();
    if (mouse.captureMouse() && mouse.captureMouse()->pressed)
        mouse.cancelDrag();
    // The key counts as not taken while an edit section is open, even though a command was found.
    if (hooks_.isRecordingUndo && hooks_.isRecordingUndo())
        return false;
    // An entry with a menu runs through the hook by its command id; its own callback is not used.
    if (entry->menu) {
        if (hooks_.runMenuCommand)
            hooks_.runMenuCommand(entry->menuCommandId);
        return true;
    }
    // Copied: the command may change the table.
    auto callback = entry->callback;
    if (callback)
        callback();
    else
        System::Log::warn("Window::ShortcutTable::runKey", L"shortcut %ls has no command", entry->name.c_str());
    return true;
}

// Names a command by its default code, whatever key it has now: one moved from 0x53 to 0x4054
// still yields 0x53. Unlike runKey, there is no fall-back to the plain key.
int ShortcutTable::findKeyCommand(int virtualKey)
{
    Shortcut* entry = findByCode(withModifiers(virtualKey));
    return entry ? entry->defaultCode : 0;
}

// The user's map stays untouched, so a command registered again under the same name gets its
// loaded key back.
void ShortcutTable::removeIf(const std::function<bool(const Shortcut&)>& predicate)
{
    std::erase_if(shortcuts_, predicate);
}

} // namespace Window
