// The questions the module service puts before a plug-in or script of others is used
// or installed, answered with the trust confirmation dialog.
#pragma once

#include <functional>
#include <string>

#include "plugin/ModuleService.h"
#include "ui/dialogs/DialogHost.h"

namespace Dialog {

class ShellModuleDialogs : public Plugin::ModuleService::Dialogs {
public:
    // showError: the program's error box.
    ShellModuleDialogs(DialogHost host, std::function<void(const std::string&)> showError);

    bool confirmUse(const std::wstring& moduleKey) override;
    bool confirmInstall(const std::wstring& moduleKey) override;
    bool confirmPackage(const std::vector<std::wstring>& entries) override;
    void showError(const std::string& text) override;

private:
    DialogHost host_;
    std::function<void(const std::string&)> showError_;
};

} // namespace Dialog
