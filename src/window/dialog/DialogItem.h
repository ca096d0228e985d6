// One row of a code-built dialog: an optional label and a control the item makes.
// Items are reached through typed hooks (create, measure, submit, update and their own
// change notifications) rather than raw window messages.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace Dialog {

class DialogTemplate;

// What an item may measure with before the layout: the dialog font's line height and
// text widths.
struct DialogMetrics {
    int lineHeight = 0;
    std::function<int(const std::wstring&)> textWidth;
};

class DialogItem {
public:
    virtual ~DialogItem();

    // Makes the item's control on the running dialog at the given box.
    virtual void create(QWidget& dialog, int x, int y, int width, int height);
    // Reads and checks the value; false keeps the dialog open (the item shows why).
    virtual bool submit();
    // Writes the value into the control.
    virtual void update();
    // May set the minimum width and the height before the layout.
    virtual void measure(const DialogMetrics&) { }

    // Items call it when the user changed their value: the item's own listener, then
    // the dialog's onItemChanged.
    void notifyChanged();

    // Shows message, a space and detail under the item's control for three seconds.
    void showInputError(const std::wstring& message, const std::wstring& detail) const;

    // Parse checks shared by the items; the value is stored even when out of range.
    // On failure the message and detail for showInputError are given back.
    struct InputError {
        std::wstring message;
        std::wstring detail;
    };
    static std::optional<InputError> validateInt(const std::wstring& text, int& out, int minimum, int maximum);
    static std::optional<InputError> validateDouble(
        const std::wstring& text, double& out, double minimum, double maximum);
    static std::optional<InputError> validateFileName(const std::wstring& text);
    // Whether text may be a file name; when it may not, the error is shown under the item.
    bool acceptFileName(const std::wstring& text) const;
    // The label or text through the "Dialog" table while a language file is active.
    static std::wstring translate(const std::wstring& text);

    std::wstring label;
    int minimumWidth = 0;
    int height = 0; // 0: one line
    QWidget* control = nullptr; // while the dialog runs
    std::function<void(DialogItem&)> onChanged;
    DialogTemplate* dialog = nullptr; // set when the item is added
};

} // namespace Dialog
