// A modal dialog built in code from a column of items. create runs it while the
// program's other windows are disabled and tells whether it ended with OK (every item
// submitted). There is no Cancel button: Esc or the close box cancel.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window/dialog/DialogItem.h"
#include "window/dialog/DialogItemText.h"
#include "window/dialog/DialogLayout.h"

class QWidget;

namespace Window {
class WindowService;
}

namespace Dialog {

struct DialogButton {
    std::wstring text;
    std::function<void()> callback;
    int width = 0; // 0: four line heights
    int id = 0; // 10000 + its index
};

class DialogTemplate {
public:
    static constexpr int okId = 6;
    static constexpr int firstExtraId = 10000;

    explicit DialogTemplate(const std::wstring& title);
    virtual ~DialogTemplate();

    // Runs the dialog; true when it ended with OK. owner: the window it centres on (the
    // main window when null); service: its windows are disabled meanwhile, when given.
    bool create(int minimumWidth, QWidget* owner = nullptr, Window::WindowService* service = nullptr);

    DialogItemText* addText(const std::wstring& text, bool required);
    template <typename Item> Item* addItem(std::unique_ptr<Item> item)
    {
        Item* raw = item.get();
        raw->dialog = this;
        items.push_back(std::move(item));
        return raw;
    }
    DialogButton& addButton(const std::wstring& text, std::function<void()> callback, int width = 0);
    // Submits every item in order; the first refusal stops.
    bool submitAll();

    // Typed hooks of a concrete dialog: after the controls are made (before it runs),
    // and after the user changed an item's value.
    virtual void afterLayout() { }
    virtual void onItemChanged(DialogItem&) { }

    // The title as the window shows it: at most 63 characters.
    std::wstring shownTitle() const;

    std::wstring title;
    std::wstring footerText;
    int clientWidth = 0;
    int clientHeight = 0;
    int buttonMode = 0; // 0 automatic, 1 always OK, 3 no OK and centred without Enter, other: no OK
    std::vector<std::unique_ptr<DialogItem>> items;
    std::vector<DialogButton> extraButtons;
    DialogLayout layout;
    QWidget* window = nullptr; // while it runs
};

} // namespace Dialog
