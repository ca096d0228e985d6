// Key-code item: a read-only line edit that takes every key, Tab and Enter included.
#include "ui/dialogs/DialogItemKeyCode.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "foundation/KeyNameTable.h"
#include "platform/gui/Surface.h"
#include "window/Shortcut.h"

namespace Dialog {
namespace {

// Turns key presses in an edit into a stored key code. The edit sends each press through
// composeKeyCode, writes the result straight into the item and calls update to show its name.
// keyCode therefore changes at the press, not at submit, and the item must outlive the edit that
// refers to it.
class KeyCaptureEdit : public QLineEdit {
public:
    KeyCaptureEdit(QWidget* parent, DialogItemKeyCode& item)
        : QLineEdit(parent)
        , item_(item)
    {
    }

protected:
    bool event(QEvent* event) override
    {
        // Tab and Backtab would move the focus before keyPressEvent sees them.
        if (event->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
        // Accepting the override makes Qt deliver the combination as a key press instead of
        // triggering a shortcut bound to it.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        Qt::KeyboardModifiers held = event->modifiers();
        // Shift+Tab arrives from Qt as Key_Backtab, so it is looked up as Tab and counted as
        // shifted below.
        int virtualKey = Platform::Gui::Surface::virtualKeyOf(
            event->key() == Qt::Key_Backtab ? Qt::Key_Tab : event->key(), held & Qt::KeypadModifier);
        int code = DialogItemKeyCode::composeKeyCode(virtualKey, held & Qt::ControlModifier,
            held & Qt::ShiftModifier || event->key() == Qt::Key_Backtab, held & Qt::AltModifier);
        // A lone modifier gives -1 and keeps the old code, while a key without a name gives 0 and
        // clears it.
        if (code >= 0) {
            item_.keyCode = code;
            item_.update();
        }
        // An accepted press does not travel on to the dialog, where Enter could press the default
        // button and Escape close it.
        event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }
    void inputMethodEvent(QInputMethodEvent* event) override { event->accept(); }
    void contextMenuEvent(QContextMenuEvent*) override { }
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        // Emptying the box brings up the placeholder as a prompt; keyCode is kept, and leaving the
        // box shows its name again.
        clear();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        item_.update();
    }

private:
    DialogItemKeyCode& item_;
};

} // namespace

int DialogItemKeyCode::composeKeyCode(int virtualKey, bool ctrl, bool shift, bool alt)
{
    // These are the virtual keys of Shift, Ctrl and Alt.
    if (virtualKey == 0x10 || virtualKey == 0x11 || virtualKey == 0x12)
        return -1;
    if (virtualKey <= 0 || virtualKey > 0xFF || !System::KeyNameTable::find(virtualKey))
        return 0;
    // The key fits in the low eight bits, below the modifier flags. Ctrl+Shift+A gives 0x41 +
    // 0x4000 + 0x2000 = 0x6041.
    return virtualKey | (ctrl ? Window::Shortcut::ctrl : 0) | (shift ? Window::Shortcut::shift : 0)
        | (alt ? Window::Shortcut::alt : 0);
}

void DialogItemKeyCode::create(QWidget& dialog, int x, int y, int width, int itemHeight)
{
    auto* edit = new KeyCaptureEdit(&dialog, *this);
    edit->setGeometry(x, y, width, itemHeight);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setPlaceholderText(QString::fromStdWString(translate(L"キーを入力してください")));
    edit_ = edit;
    control = edit;
    QObject::connect(edit, &QObject::destroyed, [this] { edit_ = nullptr, control = nullptr; });
    update();
}

void DialogItemKeyCode::update()
{
    if (edit_)
        edit_->setText(keyCode ? QString::fromStdWString(Window::Shortcut::getCodeName(keyCode)) : QString());
}

} // namespace Dialog
