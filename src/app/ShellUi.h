// The edit model's questions and dialogs answered by the program's message boxes and
// file dialogs, the scene dialog and the text input dialog.
#pragma once

#include "edit/EditServiceUi.h"

namespace App {

class ShellUi : public Edit::EditServiceUi {
public:
    Answer askYesNoCancel(const std::wstring& text) override;
    bool askOkCancel(const std::wstring& text, bool okDefault) override;
    std::optional<std::wstring> chooseSaveFile(FileKind kind, const std::wstring& path) override;
    std::optional<std::wstring> chooseOpenFile(FileKind kind) override;
    std::optional<std::wstring> inputText(const std::wstring& title, const std::wstring& text) override;
    bool editScene(const std::wstring& title, Edit::SceneSettings& values) override;
    void showError(const std::wstring& text) override;
    void postError(const std::wstring& text) override;
    void setStatusText(const std::wstring& text) override;
    void showTooltip(const std::wstring& text) override;
};

} // namespace App
