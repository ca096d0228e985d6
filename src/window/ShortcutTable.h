// The program's one table of named shortcuts: defaults given at registration, the
// user's own keys from keyboard.ini, and the dispatch of keys nobody else took.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/IniFile.h"
#include "window/Shortcut.h"

namespace Window {

class ShortcutTable {
public:
    // What the table asks of the rest of the program; empty hooks answer no.
    struct Hooks {
        std::function<int()> heldModifiers; // Ctrl, Shift and Alt bits of the keys held now
        std::function<bool()> isRecordingUndo; // an edit section is open
        std::function<void(int commandId)> runMenuCommand;
        std::function<void(int commandId, const std::wstring& keyText)> setItemKeyText;
    };

    // path: keyboard.ini (already expanded); keyCodes: system.conf's KeyCode section.
    ShortcutTable(std::wstring path, const System::IniFile::SectionRef& keyCodes, Hooks hooks = {});

    void load();
    // Writes only the entries off their default key; errors are logged, never thrown.
    void save() const;

    void addShortcut(const std::wstring& name, int defaultCode, std::function<void()> callback,
        const void* menu = nullptr, int menuCommandId = 0);
    Shortcut* findByCode(int code);
    // Gives the command at index (registration order) a new key and shows it in its menu item.
    void setCode(size_t index, int code);
    bool runKey(int virtualKey);
    // The default code of the command the pressed key now stands for; 0 for none.
    int findKeyCommand(int virtualKey);
    void removeIf(const std::function<bool(const Shortcut&)>& predicate);

    const std::vector<Shortcut>& shortcuts() const { return shortcuts_; }
    std::vector<Shortcut>& shortcuts() { return shortcuts_; }

private:
    int withModifiers(int virtualKey) const;

    std::wstring path_;
    Hooks hooks_;
    std::vector<Shortcut> shortcuts_;
    std::unordered_map<std::wstring, int> userMap_;
};

} // namespace Window
