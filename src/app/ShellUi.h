// The edit model's questions and dialogs answered by the program's message boxes and
// file dialogs, the scene dialog and the text input dialog.
#pragma once

#include "edit/CommandDialogs.h"
#include "edit/EditServiceUi.h"

namespace App {

class ShellUi : public Edit::EditServiceUi, public Edit::CommandDialogs {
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

    std::optional<int32_t> askFrameLength(
        const std::wstring& title, const Edit::Scene& scene, int32_t initialFrames) override;
    std::optional<std::wstring> inputString(const std::wstring& title, const std::wstring& text) override;
    std::optional<std::vector<double>> askMovementSettings(
        const std::wstring& title, const std::vector<std::wstring>& labels, const std::vector<double>& values) override;
    bool askAlias(const std::wstring& subtitle, std::wstring& name, std::wstring& label) override;
    bool isCtrlKeyDown() const override;
};

} // namespace App
