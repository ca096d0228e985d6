// Frame-length dialog: seconds first, frames second, each edit rewriting the other.
#include "ui/dialogs/FrameLengthDialog.h"

#include <QLineEdit>

#include <climits>
#include <cmath>

#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemNumber.h"
#include "ui/dialogs/NumberText.h"

namespace Dialog {
namespace {

// Keeps a seconds field and a frames field in step while the user types. The constructor adds both
// rows, afterLayout records their starting texts and connects both edits to synchronise, and
// synchronise compares the texts with the recorded ones to find which field changed. The two
// static converters do the arithmetic and give an empty text for input they cannot use. Only the
// frame count leaves the dialog, through ask.
std::wstring trimmedText(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    std::wstring text = edit ? edit->text().toStdWString() : std::wstring();
    size_t begin = text.find_first_not_of(L" \t");
    if (begin == std::wstring::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(L" \t") - begin + 1);
}

void setText(QWidget* control, const std::wstring& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(QString::fromStdWString(text));
}

} // namespace

// A rate or scale of zero or below becomes 1, so the divisions by rate_ and scale_ never meet a
// zero.
FrameLengthDialog::FrameLengthDialog(const std::wstring& title_, int32_t rate, int32_t scale, int32_t initialFrames)
    : DialogTemplate(title_)
    , rate_(rate > 0 ? rate : 1)
    , scale_(scale > 0 ? scale : 1)
{
    // Widening to double before multiplying avoids integer overflow near frameMax. At rate 30 and
    // scale 1, 90 frames start the seconds row at 3.
    double secondsMax = double(frameMax) * scale_ / rate_;
    double initialSeconds = double(initialFrames) * scale_ / rate_;
    seconds = addItem(std::make_unique<DialogItemNumber>(L"秒数指定", initialSeconds, 0.0, secondsMax));
    frames = addItem(std::make_unique<DialogItemInteger>(L"フレーム数指定", initialFrames, 0, frameMax));
}

std::wstring FrameLengthDialog::framesForSeconds(const std::wstring& text, int32_t rate, int32_t scale)
{
    auto value = NumberText::parseDouble(text);
    if (!value || rate <= 0 || scale <= 0)
        return {};
    // Rounds to the nearest whole frame: 10 seconds at 30000/1001 is 299.7 and becomes 300.
    double frames = std::round(double(rate) * *value / double(scale));
    // The negated test also catches NaN, which fails both comparisons. Such values become 0
    // because converting them to int32_t would be undefined.
    if (!(frames >= double(INT_MIN) && frames <= double(INT_MAX)))
        frames = 0;
    return std::to_wstring(int32_t(frames));
}

std::wstring FrameLengthDialog::secondsForFrames(const std::wstring& text, int32_t rate, int32_t scale)
{
    auto value = NumberText::parseInt(text);
    if (!value || rate <= 0 || scale <= 0)
        return {};
    // Not an exact inverse of framesForSeconds: the 300 frames got from 10 seconds at 30000/1001
    // come back as 10.01.
    return NumberText::formatDouble(double(scale) * double(*value) / double(rate));
}

void FrameLengthDialog::afterLayout()
{
    // The starting texts are recorded before the signals are connected, so the first edit is
    // compared with what the fields really showed.
    lastSeconds_ = trimmedText(seconds->control);
    lastFrames_ = trimmedText(frames->control);
    for (QWidget* control : { seconds->control, frames->control })
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { synchronise(); });
}

void FrameLengthDialog::synchronise()
{
    std::wstring framesText = trimmedText(frames->control);
    std::wstring secondsText = trimmedText(seconds->control);
    bool framesChanged = framesText != lastFrames_;
    bool secondsChanged = secondsText != lastSeconds_;
    lastFrames_ = framesText;
    lastSeconds_ = secondsText;
    // Frames win when both texts differ from the recorded ones.
    if (framesChanged) {
        // The new text is recorded before it is set, because setText fires textChanged and
        // re-enters this method. The nested call then finds both texts unchanged and stops, so the
        // typed field is not rewritten.
        lastSeconds_ = secondsForFrames(framesText, rate_, scale_);
        setText(seconds->control, lastSeconds_);
    } else if (secondsChanged) {
        lastFrames_ = framesForSeconds(secondsText, rate_, scale_);
        setText(frames->control, lastFrames_);
    }
}

std::optional<int32_t> FrameLengthDialog::ask(QWidget* owner, Window::WindowService* service)
{
    if (!create(0, owner, service))
        return std::nullopt;
    return frames->value;
}

} // namespace Dialog
