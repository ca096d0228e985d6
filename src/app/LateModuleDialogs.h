// The module service starts before the main window its questions are owned by; until
// the shell's dialogs exist (and after they are gone) every question is answered no.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "plugin/ModuleService.h"

namespace App {

class LateModuleDialogs : public Plugin::ModuleService::Dialogs {
public:
    bool confirmUse(const std::wstring& moduleKey) override { return target && target->confirmUse(moduleKey); }
    bool confirmInstall(const std::wstring& moduleKey) override { return target && target->confirmInstall(moduleKey); }
    bool confirmPackage(const std::vector<std::wstring>& entries) override
    {
        return target && target->confirmPackage(entries);
    }
    void showError(const std::string& text) override
    {
        if (target)
            target->showError(text);
        else
            System::Log::error("main", "%s", text.c_str());
    }
    std::shared_ptr<Plugin::ModuleService::Dialogs> target;
};

} // namespace App
