// Translate::TranslateService: the language file that replaces the built-in
// (Japanese) texts of the user interface, table by table.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Config.h"

namespace Translate {

// Main thread only: built at start-up after the logger, looked up by every pane.
class TranslateService {
public:
    enum Table { Effect = 0, Message, Menu, Dialog, Name, tableCount };

    // Loads the "Translate" group from the main settings store (written back when the
    // service goes), then the language file it names.
    TranslateService();
    TranslateService(const TranslateService&) = delete;
    TranslateService& operator=(const TranslateService&) = delete;

    // Whether a language file is active; callers look texts up only while it is.
    static bool isActive();

    // Chooses and loads the language file: Language "*" picks the first language of
    // listLanguages() unless the desktop speaks Japanese, "" means none. A language
    // %Language% does not hold is read from the shipped files.
    void load();
    // The translation of text in table; text itself when the table has none; null for null.
    const wchar_t* find(Table table, const wchar_t* text) const;
    // The Menu table's translation while a language file is active, else text.
    std::wstring translate(const std::wstring& text) const;
    // The same through the service when one exists (panes and popup menus that are
    // built without a reference to it).
    static std::wstring translateShown(const std::wstring& text);
    // A text as shown: its translation in table while a language file is active, else
    // the text itself.
    static std::wstring shown(Table table, const std::wstring& text);
    // The same for a printf pattern; a translation whose conversions differ from the
    // pattern's (in kind or order) is not taken, so a faulty file cannot upset the
    // formatting.
    static std::wstring shownPattern(Table table, const std::wstring& pattern);
    // "Default", then the title of every *.vtl2 file of %Language%, then those of the
    // language files shipped with the program that %Language% does not hold.
    std::vector<std::wstring> listLanguages() const;
    // Copies a language file chosen by the user into %Language% (replacing an older
    // copy), makes it the language and reloads; a failed copy throws and changes nothing.
    void registerLanguageFile(const std::wstring& path);
    // load(), then every text of the user interface is built again.
    void reload();
    // Makes language the chosen one ("" for the built-in texts), then reload().
    void applyLanguage(const std::wstring& language);

    const std::wstring& language() const { return language_; }

    // Rebuilds the texts of the user interface (menus, command maps, layout, panes);
    // set by the window toolkit.
    void setReloadHandler(std::function<void()> handler) { reloadHandler_ = std::move(handler); }
    // Shows an information box (text, title); set by the dialog layer.
    void setMessageHandler(std::function<void(const std::wstring& text, const std::wstring& title)> handler)
    {
        messageHandler_ = std::move(handler);
    }

private:
    std::array<std::unordered_map<std::wstring, std::wstring>, tableCount> tables_;
    System::Config::Group group_ { "Translate" };
    System::Config::String language_ { group_, "Language", L"*" };
    System::Config::Binding binding_;
    std::function<void()> reloadHandler_;
    std::function<void(const std::wstring&, const std::wstring&)> messageHandler_;
};

} // namespace Translate
