// The desktop's open and save file dialogs (the toolkit's own, not the platform's
// native ones, so that a writer can add its settings row).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Gui {

class Surface;

class FileDialog {
public:
    struct Filter {
        std::wstring description; // "ProjectFile (*.vtp2)"
        std::wstring patterns; // "*.vtp2;*.vtp"
    };
    struct Request {
        Surface* owner = nullptr;
        bool save = false;
        std::wstring title; // empty: the dialog's own
        std::wstring initialPath;
        std::vector<Filter> filters;
        size_t filterIndex = 0; // 0-based
        std::wstring defaultSuffix; // without the dot; empty: none added
        bool confirmOverwrite = false;
        // A row under the file list: a text and a button that changes it (a writer's
        // settings). The button's action returns the text to show then.
        struct SettingRow {
            std::wstring text;
            std::wstring buttonText;
            std::function<std::wstring()> onButton;
        };
        std::optional<SettingRow> settingRow;
    };

    // The chosen path, or nothing when cancelled. A dialog given no folder starts in the
    // folder of the last file chosen, or else in the user's videos (or home) folder.
    static std::optional<std::wstring> exec(const Request& request);

    // Where a dialog asked for initialPath starts: initialPath itself when it names a
    // folder, else the file name in the folder described above.
    static std::wstring startPath(const std::wstring& initialPath);
    // The filter as the dialog lists it: the description with the patterns once, in
    // brackets at its end, separated by blanks.
    static std::wstring shownFilter(const Filter& filter);

    // Where no person can answer (tests without a display): asked instead of showing.
    using Answerer = std::function<std::optional<std::wstring>(const Request& request)>;
    static void setAnswerer(Answerer answerer);
};

} // namespace Platform::Gui
