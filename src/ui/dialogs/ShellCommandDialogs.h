// The dialogs the edit commands ask through: frame length, a line of text, movement
// settings and the alias name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "edit/CommandDialogs.h"
#include "ui/dialogs/DialogHost.h"

namespace Dialog {

class ShellCommandDialogs : public Edit::CommandDialogs {
public:
    // aliasLabels: the labels offered for an alias (those of the effect and alias menus).
    ShellCommandDialogs(DialogHost host, std::function<std::vector<std::wstring>()> aliasLabels);

    std::optional<int32_t> askFrameLength(
        const std::wstring& title, const Edit::Scene& scene, int32_t initialFrames) override;
    std::optional<std::wstring> inputString(const std::wstring& title, const std::wstring& text) override;
    std::optional<std::vector<double>> askMovementSettings(
        const std::wstring& title, const std::vector<std::wstring>& labels, const std::vector<double>& values) override;
    bool askAlias(const std::wstring& subtitle, std::wstring& name, std::wstring& label) override;
    bool isCtrlKeyDown() const override;

private:
    DialogHost host_;
    std::function<std::vector<std::wstring>()> aliasLabels_;
};

} // namespace Dialog
