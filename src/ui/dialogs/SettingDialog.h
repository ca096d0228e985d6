// A dialog whose items each edit one stored value. The values change only when the
// dialog ends with OK, all of them together; a cancel leaves every one as it was.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class DialogItemInteger;
class DialogItemListBox;

class SettingDialog : public DialogTemplate {
public:
    using DialogTemplate::DialogTemplate;

protected:
    // A list of choices whose position is the value.
    DialogItemListBox* addChoice(
        const wchar_t* label, System::Config::Int& value, std::initializer_list<const wchar_t*> choices);
    // Two choices, off and on: any value but 0 shows as on.
    DialogItemListBox* addSwitch(
        const wchar_t* label, System::Config::Int& value, const wchar_t* off, const wchar_t* on);
    DialogItemInteger* addInteger(const wchar_t* label, System::Config::Int& value, int minimum, int maximum);
    // What a value of another kind takes from its item on OK.
    void onAccept(std::function<void()> store);

    // Runs the dialog; on OK every value takes its item's. True when it ended with OK.
    bool run(DialogHost host);

private:
    std::vector<std::function<void()>> stores_;
};

} // namespace Dialog
