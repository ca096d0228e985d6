// The edit commands' dialogs on the code-built dialog framework.
#include "ui/dialogs/ShellCommandDialogs.h"

#include <QGuiApplication>

#include <cfloat>

#include "edit/Scene.h"
#include "ui/dialogs/DialogItemNumber.h"
#include "ui/dialogs/FrameLengthDialog.h"
#include "ui/dialogs/InputNameLabelFolderDialog.h"

namespace Dialog {

// Answers the edit commands' questions with dialogs built on the stack, one for each call, all
// using the same host. Cancelling gives nullopt or false, which callers can tell from an empty
// answer. Results are copied out before the dialog and its items are destroyed.
ShellCommandDialogs::ShellCommandDialogs(DialogHost host, std::function<std::vector<std::wstring>()> aliasLabels)
    : host_(host)
    , aliasLabels_(std::move(aliasLabels))
{
}

std::optional<int32_t> ShellCommandDialogs::askFrameLength(
    const std::wstring& title, const Edit::Scene& scene, int32_t initialFrames)
{
    // The scene's rate and scale go along with the frame count, so the dialog can relate frames to
    // time.
    FrameLengthDialog dialog(title, scene.videoRate, scene.videoScale, initialFrames);
    return dialog.ask(host_.owner, host_.service);
}

std::optional<std::wstring> ShellCommandDialogs::inputString(const std::wstring& title, const std::wstring& text)
{
    DialogTemplate dialog(title);
    DialogItemText* item = dialog.addText(text, false);
    if (!dialog.create(0, host_.owner, host_.service))
        return std::nullopt;
    return item->text;
}

std::optional<std::vector<double>> ShellCommandDialogs::askMovementSettings(
    const std::wstring& title, const std::vector<std::wstring>& labels, const std::vector<double>& values)
{
    DialogTemplate dialog(title);
    std::vector<DialogItemNumber*> fields;
    for (size_t i = 0; i < values.size(); ++i) {
        // Values decide the number of fields, not labels: three values with one label give two
        // fields with the general name, and surplus labels are ignored.
        std::wstring label = i < labels.size() ? labels[i] : L"設定値";
        // Any finite value: the movement decides what it does with it.
        fields.push_back(dialog.addItem(std::make_unique<DialogItemNumber>(label, values[i], -DBL_MAX, DBL_MAX)));
    }
    if (!dialog.create(0, host_.owner, host_.service))
        return std::nullopt;
    // Same order and count as the values passed in. With no values, OK returns an empty vector,
    // not nullopt.
    std::vector<double> entered;
    for (auto* field : fields)
        entered.push_back(field->value);
    return entered;
}

bool ShellCommandDialogs::askAlias(const std::wstring& subtitle, std::wstring& name, std::wstring& label)
{
    // Only the fixed part is translated; the subtitle is appended as given.
    InputNameLabelFolderDialog dialog(DialogItem::translate(L"エイリアスを作成") + L" - " + subtitle);
    // Asked for at each call, so the list follows changes in the menus; without a provider no
    // labels are offered.
    std::vector<std::wstring> labels = aliasLabels_ ? aliasLabels_() : std::vector<std::wstring>();
    return dialog.show(L"エイリアス名", name, label, labels, host_.owner, host_.service);
}

bool ShellCommandDialogs::isCtrlKeyDown() const
{
    // Queries the keyboard's state at this moment, where keyboardModifiers would give the state as
    // of the last events Qt received.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

} // namespace Dialog
