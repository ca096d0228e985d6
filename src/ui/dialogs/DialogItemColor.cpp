// Colour item: a hex line edit and an owner-drawn swatch repainted on every edit.
#include "ui/dialogs/DialogItemColor.h"

#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "foundation/StringHelper.h"
#include "foundation/TextScan.h"

namespace Dialog {
namespace {

int toByte(float value) { return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

class Swatch : public QWidget {
public:
    Swatch(QWidget& parent, const DialogItemColor& item)
        : QWidget(&parent)
        , item_(item)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const DialogItemColor::Color color = item_.shown();
        const QRect box = rect();
        // Alpha only decides between colour and no colour: a half transparent colour is painted
        // solid.
        if (color[3] > 0) {
            painter.fillRect(box, QColor(toByte(color[0]), toByte(color[1]), toByte(color[2])));
            return;
        }
        painter.fillRect(box, QColor(240, 240, 240));
        painter.setPen(Qt::black);
        painter.drawLine(box.bottomLeft(), box.topRight());
    }

private:
    const DialogItemColor& item_;
};

} // namespace

DialogItemColor::DialogItemColor(const std::wstring& label_, const Color& color_)
    : color(color_)
    , shown_(color_)
{
    label = label_;
}

std::wstring DialogItemColor::format(const Color& color)
{
    // Alpha is not part of the text: 1, 0.5, 0 with any alpha above 0 gives "ff8000".
    if (!(color[3] > 0))
        return L"";
    return System::formatString(L"%02x%02x%02x", toByte(color[0]), toByte(color[1]), toByte(color[2]));
}

// Two results must be kept apart: an empty text is a valid answer with alpha 0, while nullopt
// means refused. "ff8000" gives 1, 128/255 and 0 with alpha 1.
std::optional<DialogItemColor::Color> DialogItemColor::parse(const std::wstring& text)
{
    if (text.empty())
        return Color { 0, 0, 0, 0 };
    if (text.size() != 6)
        return std::nullopt;
    Color parsed { 0, 0, 0, 1 };
    for (size_t channel = 0; channel < 3; ++channel) {
        const int high = System::hexDigit(text[channel * 2]);
        const int low = System::hexDigit(text[channel * 2 + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        parsed[channel] = float(high * 16 + low) / 255.0f;
    }
    return parsed;
}

void DialogItemColor::create(QWidget& dialog, int x, int y, int width, int height)
{
    // The swatch is a square of the row's height at the right of the box.
    const int gap = 4;
    const int side = height;
    auto* edit = new QLineEdit(&dialog);
    // With width 200 and height 24 the box is 172 wide and the swatch starts at x + 176. A row too
    // narrow for both still gets a box of width 1.
    edit->setGeometry(x, y, std::max(1, width - side - gap), height);
    edit->setMaxLength(6);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    swatch_ = new Swatch(dialog, *this);
    swatch_->setGeometry(x + width - side, y, side, height);
    edit_ = edit;
    control = edit;
    // The widgets belong to the dialog and may go before the item does; cleared pointers make
    // update and submit work without them. The handlers capture this, so the item has to outlive
    // its widgets.
    QObject::connect(edit, &QObject::destroyed, [this] { edit_ = nullptr, control = nullptr; });
    QObject::connect(swatch_, &QObject::destroyed, [this] { swatch_ = nullptr; });
    QObject::connect(edit, &QLineEdit::textChanged, [this](const QString& text) {
        // Typing changes only shown_; color waits for submit. A half-typed "ff8" does not parse
        // and shows the crossed-out swatch.
        shown_ = parse(text.toStdWString()).value_or(Color { 0, 0, 0, 0 });
        if (swatch_)
            swatch_->update();
        notifyChanged();
    });
    // Runs after the connections, so putting a colour into the empty box already reaches
    // notifyChanged.
    update();
}

void DialogItemColor::update()
{
    // Needed because setText sends no signal when the text stays the same. When it does, the
    // handler replaces shown_ with the parsed text, rounded to bytes and with alpha 1 or 0.
    shown_ = color;
    if (edit_)
        edit_->setText(QString::fromStdWString(format(color)));
    if (swatch_)
        swatch_->update();
}

bool DialogItemColor::submit()
{
    // Without a box the colour still goes through its text, so it comes back rounded to bytes and
    // with alpha 1 or 0.
    const std::wstring text = edit_ ? edit_->text().toStdWString() : format(color);
    auto parsed = parse(text);
    if (!parsed) {
        showInputError(L"値が不正です", L"");
        return false;
    }
    color = *parsed;
    return true;
}

} // namespace Dialog
