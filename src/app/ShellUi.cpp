/*
 * Turns each request of the edit model into one call of a dialog, message box, footer or tooltip,
 * and its result into the answer the model expects. The class keeps no state of its own: the
 * window service is looked up anew at each use, so calls made while there is none still work,
 * without an owner window or a status line. A file or text dialog that is not confirmed comes back
 * as nullopt.
 */
#include "app/ShellUi.h"

#include "app/MessageDialogs.h"
#include "foundation/Singleton.h"
#include "platform/gui/Surface.h"
#include "ui/dialogs/SceneDialog.h"
#include "window/ToolTips.h"
#include "window/WindowFooter.h"
#include "window/WindowService.h"

namespace App {
namespace {

const std::vector<Dialog::FileFilter>& sceneFilters()
{
    // Built on the first call and kept, so the reference handed out stays valid.
    static const std::vector<Dialog::FileFilter> filters { { L"SceneFile (*.vts2)", L"*.vts2" },
        { L"AllFile (*.*)", L"*.*" } };
    return filters;
}

const std::vector<Dialog::FileFilter>& filtersOf(Edit::EditServiceUi::FileKind kind)
{
    return kind == Edit::EditServiceUi::FileKind::project ? Dialog::projectFilters() : sceneFilters();
}

Dialog::DialogHost dialogHost()
{
    Dialog::DialogHost host;
    if (auto* windows = System::Singleton<Window::WindowService>::findInstance()) {
        host.service = windows;
        host.owner = static_cast<QWidget*>(windows->mainWindow().nativeHandle());
    }
    return host;
}

} // namespace

Edit::EditServiceUi::Answer ShellUi::askYesNoCancel(const std::wstring& text)
{
    // Any result other than 1 or 0 counts as cancel, so an unexpected value is not taken for
    // consent.
    switch (Dialog::showYesNoCancel(text)) {
    case 1:
        return Answer::yes;
    case 0:
        return Answer::no;
    default:
        return Answer::cancel;
    }
}

bool ShellUi::askOkCancel(const std::wstring& text, bool okDefault) { return Dialog::showConfirm(text, okDefault); }

std::optional<std::wstring> ShellUi::chooseSaveFile(FileKind kind, const std::wstring& path)
{
    // The dialog works on this copy: it starts from the given path and is replaced by the choice.
    std::wstring chosen = path;
    if (!Dialog::showSaveFileDialog(chosen, filtersOf(kind), {}, true, true))
        return std::nullopt;
    return chosen;
}

std::optional<std::wstring> ShellUi::chooseOpenFile(FileKind kind)
{
    std::wstring chosen;
    if (!Dialog::showOpenFileDialog(chosen, filtersOf(kind)))
        return std::nullopt;
    return chosen;
}

std::optional<std::wstring> ShellUi::inputText(const std::wstring& title, const std::wstring& text)
{
    Dialog::DialogTemplate dialog(title);
    Dialog::DialogItemText* item = dialog.addText(text, false);
    const Dialog::DialogHost host = dialogHost();
    if (!dialog.create(0, host.owner, host.service))
        return std::nullopt;
    // Read while dialog still exists. A confirmed empty field gives an empty string, which differs
    // from nullopt.
    return item->text;
}

bool ShellUi::editScene(const std::wstring& title, Edit::SceneSettings& values)
{
    return Dialog::SceneDialog(title, values).build(dialogHost());
}

void ShellUi::showError(const std::wstring& text) { Dialog::showError(text); }
void ShellUi::postError(const std::wstring& text) { Dialog::postError(text); }

void ShellUi::setStatusText(const std::wstring& text)
{
    if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
        windows->footer().setStatus(text);
}

void ShellUi::showTooltip(const std::wstring& text) { Window::ToolTips::showAtCursor(text, -1); }

} // namespace App
