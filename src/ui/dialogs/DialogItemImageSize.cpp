// Picture size item: two digit-only line edits sharing the item's box.
#include "ui/dialogs/DialogItemImageSize.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "ui/dialogs/DialogItemInteger.h"

namespace Dialog {
namespace {

// Edits a width and a height in two digit-only boxes that share one item. The item's create places
// both and update fills them from the stored numbers; submit checks both texts against the same
// limits before it stores either. The validator only restricts typing, so an empty or out-of-range
// text is left for submit to judge.
QLineEdit* makeEdit(QWidget& dialog, int x, int y, int width, int height)
{
    auto* edit = new QLineEdit(&dialog);
    edit->setGeometry(x, y, width, height);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

} // namespace

DialogItemImageSize::DialogItemImageSize(
    const std::wstring& label_, int32_t width_, int32_t height_, int32_t minimum_, int32_t maximum_)
    : width(width_)
    , height(height_)
    , minimum(minimum_)
    , maximum(maximum_)
{
    label = label_;
}

void DialogItemImageSize::create(QWidget& dialog, int x, int y, int boxWidth, int boxHeight)
{
    // A small gap between the two boxes keeps them apart at any width.
    const int gap = 4;
    // The second box takes what the division leaves over: a width of 101 gives 48, the gap of 4,
    // then 49, so the right edges line up.
    const int half = (boxWidth - gap) / 2;
    width_ = makeEdit(dialog, x, y, half, boxHeight);
    height_ = makeEdit(dialog, x + half + gap, y, boxWidth - half - gap, boxHeight);
    control = width_;
    // control points at the width box, so both pointers must go when Qt deletes it.
    QObject::connect(width_, &QObject::destroyed, [this] { width_ = nullptr, control = nullptr; });
    QObject::connect(height_, &QObject::destroyed, [this] { height_ = nullptr; });
    update();
}

void DialogItemImageSize::update()
{
    if (width_)
        width_->setText(QString::number(width));
    if (height_)
        height_->setText(QString::number(height));
}

bool DialogItemImageSize::submit()
{
    // Once a box is gone the stored number stands in for its text and passes through the same
    // check.
    const std::wstring widthText = width_ ? width_->text().toStdWString() : std::to_wstring(width);
    const std::wstring heightText = height_ ? height_->text().toStdWString() : std::to_wstring(height);
    // Both results go to locals, so a good width next to a bad height leaves the stored size
    // untouched.
    int enteredWidth = width;
    int enteredHeight = height;
    if (auto error = DialogItemInteger::check(widthText, minimum, maximum, enteredWidth)) {
        showInputError(error->message, error->detail);
        return false;
    }
    if (auto error = DialogItemInteger::check(heightText, minimum, maximum, enteredHeight)) {
        // The message goes under the box that holds the wrong value.
        QWidget* shown = control;
        // showInputError works with control, so it is pointed at the height box for this call and
        // then put back.
        control = height_ ? height_ : control;
        showInputError(error->message, error->detail);
        control = shown;
        return false;
    }
    width = enteredWidth;
    height = enteredHeight;
    return true;
}

} // namespace Dialog
