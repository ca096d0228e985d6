// What the edit service asks of the user interface: its questions, file and text dialogs,
// the scene dialog, error reports and the status text. The window toolkit fills it; tests
// answer it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Edit {

// The values of the scene dialog; items whose flag is off are not shown.
struct SceneSettings {
    std::wstring name;
    int32_t width = 1920;
    int32_t height = 1080;
    int32_t videoRate = 30;
    int32_t videoScale = 1;
    int32_t audioRate = 44100;
    std::array<float, 4> background { 0, 0, 0, 0 };
    bool hasName = true;
};

class EditServiceUi {
public:
    enum class Answer { yes, no, cancel };
    enum class FileKind { project, scene };

    virtual ~EditServiceUi() = default;

    // "Vetrel Lumeda2" warning box with Yes/No/Cancel (Cancel the default).
    virtual Answer askYesNoCancel(const std::wstring& text) = 0;
    // Warning box with OK/Cancel; okDefault picks the default button.
    virtual bool askOkCancel(const std::wstring& text, bool okDefault) = 0;
    // The save-file dialog for the kind, starting at path; nothing when cancelled.
    virtual std::optional<std::wstring> chooseSaveFile(FileKind kind, const std::wstring& path) = 0;
    // The open-file dialog for the kind; nothing when cancelled.
    virtual std::optional<std::wstring> chooseOpenFile(FileKind kind) = 0;
    // The string input dialog; nothing when cancelled.
    virtual std::optional<std::wstring> inputText(const std::wstring& title, const std::wstring& text) = 0;
    // The scene dialog editing values; false when cancelled.
    virtual bool editScene(const std::wstring& title, SceneSettings& values) = 0;
    // An error box shown at once / an error posted to the main window and shown later.
    virtual void showError(const std::wstring& text) = 0;
    virtual void postError(const std::wstring& text) = 0;
    // The main window's status text ("" clears it).
    virtual void setStatusText(const std::wstring& text) = 0;
    // The tracking tooltip at the mouse cursor, below the cursor, until the next move.
    virtual void showTooltip(const std::wstring& text) = 0;
};

} // namespace Edit
