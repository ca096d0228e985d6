// Where everything of a code-built dialog goes: one column of items under each other,
// labels at the left, the button row at the bottom.
#pragma once

#include <string>
#include <vector>

#include "window/dialog/DialogItem.h"

namespace Dialog {

class DialogTemplate;

struct DialogRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const DialogRect&) const = default;
};

struct DialogLayout {
    int lineHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool okButton = false;
    bool enterDisabled = false;
    bool centred = false;
    std::vector<DialogRect> labels; // per item; empty when the item has no label
    std::vector<DialogRect> items;
    DialogRect footer; // empty without a footer text
    std::vector<DialogRect> extraButtons; // per extra button; empty for one without text
    DialogRect ok; // empty without an OK button

    // Measures the items (their measure hooks run) and places them. enableEnterSubmit:
    // the "Edit" setting that lets Enter submit a dialog with an OK button.
    static DialogLayout compute(DialogTemplate& dialog, const DialogMetrics& metrics, bool enableEnterSubmit);
    // The window's top-left: centred on the owner, else at point kept inside the owner's
    // right and bottom edges.
    static void place(
        bool centred, const DialogRect& owner, int pointX, int pointY, int windowW, int windowH, int& x, int& y);
};

} // namespace Dialog
