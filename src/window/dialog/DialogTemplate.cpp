// Running a code-built dialog on a QDialog: layout from the dialog font, the label and
// button controls, Enter / Esc / OK / extra buttons, and the modal loop.
#include "window/dialog/DialogTemplate.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <memory>
#include <optional>

#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "platform/gui/Surface.h"
#include "window/PopupMenu.h"
#include "window/ToolTips.h"
#include "window/WindowDisabler.h"
#include "window/WindowService.h"

namespace Dialog {
namespace {

// Enter submits unless the layout disabled it; Esc and the close box cancel.
class CodeBuiltDialog : public QDialog {
public:
    CodeBuiltDialog(QWidget* owner, DialogTemplate& dialog)
        : QDialog(owner)
        , dialog_(dialog)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter is handled here in full and not passed to QDialog, which would press a default
        // button. When Enter is disabled the key does nothing; when an item refuses, the dialog
        // stays open.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (!dialog_.layout.enterDisabled && dialog_.submitAll())
                accept();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            reject();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    DialogTemplate& dialog_;
};

// Without a settings instance the answer is false, so Enter does not submit a dialog that has an
// OK button.
bool enterSubmitSetting()
{
    auto* settings = System::Singleton<Setting::SettingService>::findInstance();
    return settings && int(settings->enableEnterSubmit) != 0;
}

} // namespace

DialogTemplate::DialogTemplate(const std::wstring& title_)
    : title(title_)
{
}

DialogTemplate::~DialogTemplate() = default;

DialogItemText* DialogTemplate::addText(const std::wstring& text, bool required)
{
    auto item = std::make_unique<DialogItemText>(text, required);
    item->label = L"名前";
    return addItem(std::move(item));
}

// Ids follow the index: 10000, 10001 and so on. The returned reference holds only until the next
// addButton, which may move the vector's elements.
DialogButton& DialogTemplate::addButton(const std::wstring& text, std::function<void()> callback, int width)
{
    int id = firstExtraId + int(extraButtons.size());
    extraButtons.push_back({ text, std::move(callback), width, id });
    return extraButtons.back();
}

// Items ahead of the refusing one have already been submitted by then; a text item among them has
// stored its entry.
bool DialogTemplate::submitAll()
{
    for (auto& item : items)
        if (!item->submit())
            return false;
    return true;
}

// Translates first and cuts afterwards, so the limit applies to the text on screen.
std::wstring DialogTemplate::shownTitle() const { return DialogItem::translate(title).substr(0, 63); }

bool DialogTemplate::create(int minimumWidth, QWidget* owner, Window::WindowService* service)
{
    Window::ToolTips::hide();
    // Declared before the dialog and so destroyed after it: the other windows stay disabled until
    // the dialog is gone.
    std::optional<Window::WindowDisabler> disabler;
    if (service)
        disabler.emplace(*service);
    // Set afresh on each run, because compute() takes these as minimums and overwrites them with
    // the result; otherwise the last run's size would be the smallest for the next.
    clientWidth = minimumWidth;
    clientHeight = 0;
    if (!owner && service)
        owner = static_cast<QWidget*>(service->mainWindow().nativeHandle());

    // The dialog lives on the stack and owns its controls as child widgets, so they all go when
    // this method returns, while the items remain.
    CodeBuiltDialog dialog(owner, *this);
    dialog.setWindowTitle(QString::fromStdWString(shownTitle()));
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(13);
    dialog.setFont(font);
    QFontMetrics fontMetrics(font);
    DialogMetrics metrics;
    int sample = fontMetrics.height();
    // Four pixels more than the font's height: 19 gives a line of 23.
    metrics.lineHeight = sample ? sample + 4 : 0;
    // The function refers to the local fontMetrics, so metrics must not be kept beyond this
    // method.
    metrics.textWidth
        = [&](const std::wstring& text) { return fontMetrics.horizontalAdvance(QString::fromStdWString(text)); };
    // Must come before the window is sized and the controls are made, which read its rectangles;
    // the key handler reads enterDisabled from it while the dialog runs.
    layout = DialogLayout::compute(*this, metrics, enterSubmitSetting());
    dialog.setFixedSize(clientWidth, clientHeight);

    // Without an owner the primary screen's free area takes its place, and a fixed area if there
    // is no screen.
    QRect ownerRect = owner                ? owner->frameGeometry()
        : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                           : QRect(0, 0, 1920, 1080);
    int pointX = 0;
    int pointY = 0;
    // This point counts only when the layout is not centred. A dialog opened from a menu goes
    // where the menu was, not where the cursor has moved since.
    if (Window::PopupMenu::isMenuOpen()) {
        Window::PopupMenu::menuPoint(pointX, pointY);
    } else {
        QPoint cursor = QCursor::pos();
        pointX = cursor.x();
        pointY = cursor.y();
    }
    int x = 0;
    int y = 0;
    DialogLayout::place(layout.centred, { ownerRect.x(), ownerRect.y(), ownerRect.width(), ownerRect.height() }, pointX,
        pointY, clientWidth, clientHeight, x, y);
    dialog.move(x, y);

    window = &dialog;
    for (size_t i = 0; i < items.size(); ++i) {
        DialogItem& item = *items[i];
        const DialogRect& l = layout.labels[i];
        if (!item.label.empty()) {
            auto* label = new QLabel(QString::fromStdWString(DialogItem::translate(item.label)), &dialog);
            label->setGeometry(l.x, l.y, l.w, l.h);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        const DialogRect& r = layout.items[i];
        item.create(dialog, r.x, r.y, r.w, r.h);
    }
    if (!footerText.empty()) {
        auto* footer = new QLabel(QString::fromStdWString(DialogItem::translate(footerText)), &dialog);
        footer->setGeometry(layout.footer.x, layout.footer.y, layout.footer.w, layout.footer.h);
    }
    for (size_t i = 0; i < extraButtons.size(); ++i) {
        if (extraButtons[i].text.empty())
            continue;
        const DialogRect& r = layout.extraButtons[i];
        auto* button = new QPushButton(QString::fromStdWString(DialogItem::translate(extraButtons[i].text)), &dialog);
        button->setObjectName(QString::number(extraButtons[i].id));
        // A focused button with auto default would take Enter as a click; without it the key
        // reaches the dialog's own handler.
        button->setAutoDefault(false);
        button->setGeometry(r.x, r.y, r.w, r.h);
        // The callback is looked up by index at each click, so extraButtons must not shrink or
        // change order while the dialog runs.
        QObject::connect(button, &QPushButton::clicked, &dialog, [this, i] {
            if (extraButtons[i].callback)
                extraButtons[i].callback();
        });
    }
    if (layout.okButton) {
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setObjectName(QString::number(okId));
        ok->setAutoDefault(false);
        ok->setGeometry(layout.ok.x, layout.ok.y, layout.ok.w, layout.ok.h);
        // Follows the same path as Enter but ignores enterDisabled: that flag blocks the key, not
        // the button.
        QObject::connect(ok, &QPushButton::clicked, &dialog, [this, &dialog] {
            if (submitAll())
                dialog.accept();
        });
    }
    // By now window and the items' controls are set, so an override can reach them before the loop
    // starts.
    afterLayout();
    int result = dialog.exec();
    window = nullptr;
    // The controls are deleted with the dialog on return, so the items must not keep pointers to
    // them.
    for (auto& item : items)
        item->control = nullptr;
    // Esc and the close box end in a rejected result, which gives false.
    return result == QDialog::Accepted;
}

} // namespace Dialog
