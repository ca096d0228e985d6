// The shell's dialogs installed into the seams of the lower layers.
#include "ui/dialogs/ShellDialogs.h"

#include <QApplication>

#include "foundation/StringHelper.h"
#include "plugin/AviFileSave.h"
#include "plugin/JpgFileSave.h"
#include "plugin/OutputService.h"
#include "plugin/PngFileSave.h"
#include "plugin/SequentialFileSave.h"
#include "ui/dialogs/AviFileSaveDialog.h"
#include "ui/dialogs/ImageSaveSettingDialog.h"
#include "ui/dialogs/InputIntegerDialog.h"
#include "ui/dialogs/ShellCommandDialogs.h"
#include "ui/dialogs/ShellModuleDialogs.h"
#include "ui/dialogs/ShellPresetDialogs.h"
#include "window/PopupMenu.h"

namespace Dialog {

// Builds the command, module and preset dialogs once from the given services and lends them out
// through accessors. The output writers get callbacks instead, chosen by their concrete type,
// which create a dialog each time settings are opened. These callbacks hold copies of the host and
// title, so they do not depend on this object staying alive. The references from commandDialogs
// and presetDialogs do, while the module dialogs are shared.
ShellDialogs::ShellDialogs(Services services)
    : services_(std::move(services))
{
    command_ = std::make_unique<ShellCommandDialogs>(services_.host, services_.aliasLabels);
    // The module dialogs report narrow text, so it is widened on the way. The wrapper is made only
    // when there is a target: otherwise showError stays empty and can be tested as such, while a
    // wrapper around an empty function would look usable and throw when called.
    std::function<void(const std::string&)> showError;
    if (services_.showError)
        showError = [show = services_.showError](const std::string& text) { show(System::toWide(text)); };
    module_ = std::make_shared<ShellModuleDialogs>(services_.host, showError);
    preset_ = std::make_unique<ShellPresetDialogs>(services_.host, services_.askOkCancel, services_.showError);
}

// Defined here, where the types held by unique_ptr are complete; the header only declares them.
ShellDialogs::~ShellDialogs() = default;

Edit::CommandDialogs& ShellDialogs::commandDialogs() { return *command_; }

std::shared_ptr<ShellModuleDialogs> ShellDialogs::moduleDialogs() { return module_; }

Effect::PresetDialogs& ShellDialogs::presetDialogs() { return *preset_; }

void ShellDialogs::installOutputDialogs(Plugin::OutputService& output)
{
    for (const auto& writer : output.plugins())
        installOutputDialogs(*writer);
}

namespace {

// A writer's settings open from the Settings button of its save dialog: that dialog owns
// them, so that they stay in front of it; opened from elsewhere, the main window does.
DialogHost settingsHost(const DialogHost& host)
{
    DialogHost shown = host;
    // Looked up when the settings open, not when the callback is installed, because the save
    // dialog does not exist until then. Only the owner changes; the service stays that of the
    // host.
    if (QWidget* modal = QApplication::activeModalWidget())
        shown.owner = modal;
    return shown;
}

} // namespace

void ShellDialogs::installOutputDialogs(Plugin::OutputPlugin& writer)
{
    DialogHost host = services_.host;
    // The first matching type decides, and a writer of no listed type is left as it was.
    if (auto* avi = dynamic_cast<Plugin::AviFileSave*>(&writer)) {
        avi->setSettingDialog([host](const std::vector<std::wstring>& videoEntries, std::wstring& video,
                                  const std::vector<std::wstring>& audioEntries, std::wstring& audio) {
            AviFileSaveDialog dialog;
            return dialog.build(videoEntries, video, audioEntries, audio, settingsHost(host));
        });
    } else if (auto* jpeg = dynamic_cast<Plugin::JpgFileSave*>(&writer)) {
        // Copied now, so the callback needs no reference to the writer.
        std::wstring title = writer.name();
        jpeg->setDialog([host, title](const std::wstring& label, int& value, int minimum, int maximum) {
            InputIntegerDialog dialog(title, label, value, minimum, maximum);
            const DialogHost shown = settingsHost(host);
            auto entered = dialog.ask(shown.owner, shown.service);
            // On cancel the caller's value stays untouched and the result is false.
            if (entered)
                value = *entered;
            return entered.has_value();
        });
    } else if (auto* sequence = dynamic_cast<Plugin::SequentialFileSave*>(&writer)) {
        std::wstring title = writer.name();
        sequence->setDialog([host, title](int& transparent, int& quality) {
            ImageSaveSettingDialog dialog(title);
            return dialog.build(transparent, quality, settingsHost(host));
        });
    } else if (auto* png = dynamic_cast<Plugin::PngFileSave*>(&writer)) {
        png->setMenu([](const std::vector<std::wstring>& entries, int checked) {
            Window::PopupMenu menu;
            // Stays -1 when the menu closes without a choice. The item callbacks write to this
            // local by reference, so they have to run before show returns.
            int chosen = -1;
            for (size_t i = 0; i < entries.size(); ++i) {
                auto item = menu.insertItem(entries[i], [&chosen, i] { chosen = int(i); });
                // Ticks the entry at the given index; with an index outside the list, such as -1,
                // none is ticked.
                item.setChecked(int(i) == checked);
            }
            menu.show();
            return chosen;
        });
    }
}

} // namespace Dialog
