// Every dialog seam of the lower layers filled with the shell's dialogs: the edit
// commands' dialogs, the module trust questions, the preset dialog and the output
// writers' settings. The application shell builds one after the main window and the
// output service, keeps it for the program's life and hands its parts to the services.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialogs/DialogHost.h"

namespace Edit {
class CommandDialogs;
}
namespace Effect {
class PresetDialogs;
}
namespace Plugin {
class OutputService;
class OutputPlugin;
}

namespace Dialog {

class ShellCommandDialogs;
class ShellModuleDialogs;
class ShellPresetDialogs;

class ShellDialogs {
public:
    struct Services {
        DialogHost host; // the window service and the main window
        // The labels offered for an alias: those of the effect and alias menus.
        std::function<std::vector<std::wstring>()> aliasLabels;
        // The program's message boxes: an error, and an OK/Cancel question (Cancel the
        // default). Empty: errors are only logged and questions answered Cancel.
        std::function<void(const std::wstring&)> showError;
        std::function<bool(const std::wstring&)> askOkCancel;
    };

    explicit ShellDialogs(Services services);
    ~ShellDialogs();
    ShellDialogs(const ShellDialogs&) = delete;
    ShellDialogs& operator=(const ShellDialogs&) = delete;

    // For Edit::EditCommand.
    Edit::CommandDialogs& commandDialogs();
    // For Plugin::ModuleService::Hooks::dialogs.
    std::shared_ptr<ShellModuleDialogs> moduleDialogs();
    // For Effect::EffectPresetManager::createPreset.
    Effect::PresetDialogs& presetDialogs();
    // Gives the built-in writers of the output service their settings dialogs (AVI,
    // JPEG, image sequence) and the PNG writer its menu.
    void installOutputDialogs(Plugin::OutputService& output);
    void installOutputDialogs(Plugin::OutputPlugin& writer);

private:
    Services services_;
    std::unique_ptr<ShellCommandDialogs> command_;
    std::shared_ptr<ShellModuleDialogs> module_;
    std::unique_ptr<ShellPresetDialogs> preset_;
};

} // namespace Dialog
