// Dialog layout arithmetic.
#include "window/dialog/DialogLayout.h"

#include <algorithm>

#include "window/dialog/DialogTemplate.h"

namespace Dialog {

// Works in two passes, because an item's width depends on the final client width: the first
// measures and sums, the second walks down the column handing out rectangles. Item heights and the
// client size are also written back into dialog.
DialogLayout DialogLayout::compute(DialogTemplate& dialog, const DialogMetrics& metrics, bool enableEnterSubmit)
{
    DialogLayout out;
    int line = metrics.lineHeight;
    out.lineHeight = line;
    out.okButton = dialog.items.size() > 1;
    int widest = 300;
    // With two one-line items of 20: 18 + 26 + 26 = 70, and a button row makes it 102. The row
    // then starts at y 70 and ends at 90, leaving 12 below.
    int total = 18;
    int labelWidth = 0;
    bool anyLabel = false;
    for (auto& item : dialog.items) {
        item->measure(metrics);
        widest = std::max(widest, item->minimumWidth);
        if (item->height == 0)
            item->height = line;
        else
            out.okButton = true;
        total += item->height + 6;
        if (!item->label.empty()) {
            anyLabel = true;
            labelWidth = std::max(labelWidth, metrics.textWidth(DialogItem::translate(item->label)));
        }
    }
    int labelColumn = anyLabel ? labelWidth + 8 : 0;
    out.clientWidth = widest + 24 + labelColumn;
    if (dialog.buttonMode != 0)
        out.okButton = dialog.buttonMode == 1;
    bool buttonRow = out.okButton || !dialog.extraButtons.empty() || !dialog.footerText.empty();
    out.clientHeight = buttonRow ? total + 12 + line : total;
    // enterDisabled is set only in this branch, so a dialog without OK in another mode lets Enter
    // submit whatever the setting says.
    if (out.okButton || dialog.buttonMode == 3) {
        out.centred = true;
        out.enterDisabled = dialog.buttonMode == 3 || !enableEnterSubmit;
    }
    // The dialog's client size comes in as a minimum and leaves as the final size.
    out.clientWidth = std::max(out.clientWidth, dialog.clientWidth);
    out.clientHeight = std::max(out.clientHeight, dialog.clientHeight);
    dialog.clientWidth = out.clientWidth;
    dialog.clientHeight = out.clientHeight;

    int y = 12;
    for (auto& item : dialog.items) {
        bool labelled = !item->label.empty();
        // An item without a label still gets an empty rectangle, so labels and items share one
        // index.
        out.labels.push_back(labelled ? DialogRect { 12, y, labelColumn, line } : DialogRect {});
        int x = labelled ? 12 + labelColumn : 12;
        out.items.push_back({ x, y, std::max(out.clientWidth - x - 24, 0), item->height });
        y += item->height + 6;
    }
    y += 6;
    int x = 12;
    if (!dialog.footerText.empty()) {
        int w = metrics.textWidth(DialogItem::translate(dialog.footerText));
        out.footer = { 12, y, w, line };
        // The footer starts at 12 and a gap of 12 follows it: a width of 100 puts the first button
        // at 124.
        x = w + 24;
    }
    for (const DialogButton& button : dialog.extraButtons) {
        // The empty entry keeps this list in step with dialog.extraButtons.
        if (button.text.empty()) {
            out.extraButtons.push_back({});
            continue;
        }
        int w = button.width ? button.width : 4 * line;
        // Pulls a button left until it ends 12 before the right edge: in a client width of 324,
        // one 80 wide starts at 232 at most.
        int bx = std::min(x, out.clientWidth - w - 12);
        out.extraButtons.push_back({ bx, y, w, line });
        x += w + 12;
    }
    if (out.okButton)
        out.ok = { std::max(out.clientWidth - 4 * line - 12, 12), y, 4 * line, line };
    return out;
}

void DialogLayout::place(
    bool centred, const DialogRect& owner, int pointX, int pointY, int windowW, int windowH, int& x, int& y)
{
    // Half of left edge plus right edge minus window: an owner at 100 and 800 wide centres a 400
    // wide window at (100 + 900 - 400) / 2 = 300.
    if (centred) {
        x = (owner.x + owner.x + owner.w - windowW) / 2;
        y = (owner.y + owner.y + owner.h - windowH) / 2;
        return;
    }
    x = std::min(pointX, owner.x + owner.w - windowW);
    y = std::min(pointY, owner.y + owner.h - windowH);
}

} // namespace Dialog
