// Language dialog.
#include "ui/dialogs/LanguageDialog.h"

#include "foundation/TranslateService.h"
#include "ui/dialogs/DialogItemListBox.h"

namespace Dialog {

// Offers the languages the translate service lists, preselects the current one, and after OK hands
// the chosen name back to the service. Cancel applies nothing.
LanguageDialog::LanguageDialog(const std::wstring& title_, Translate::TranslateService& translate)
    : DialogTemplate(title_)
    , translate_(translate)
{
}

bool LanguageDialog::build(DialogHost host)
{
    items.clear();
    auto* list = addItem(std::make_unique<DialogItemListBox>(L"言語", 0));
    for (const auto& choice : translate_.listLanguages())
        list->addString(choice);
    // Must follow the loop, as the strings to select from have to be in the list first.
    list->selectString(translate_.language());
    buttonMode = 1;
    if (!create(0, host.owner, host.service))
        return false;
    int chosen = list->selected;
    // Index 0 and an index outside the list pass an empty name instead of the shown text, so the
    // first entry has to stay the default.
    std::wstring language
        = chosen > 0 && chosen < int(list->choices.size()) ? list->choices[size_t(chosen)] : std::wstring();
    translate_.applyLanguage(language);
    return true;
}

} // namespace Dialog
