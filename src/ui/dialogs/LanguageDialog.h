// Chooses the language file of the user interface; "Default" is the built-in texts.
#pragma once

#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Translate {
class TranslateService;
}

namespace Dialog {

class LanguageDialog : public DialogTemplate {
public:
    LanguageDialog(const std::wstring& title, Translate::TranslateService& translate);
    // True when OK was pressed and the language applied.
    bool build(DialogHost host = {});

private:
    Translate::TranslateService& translate_;
};

} // namespace Dialog
