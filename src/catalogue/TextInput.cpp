// Definition of the "テキスト" input.
#include "catalogue/TextInput.h"

#include "catalogue/ChoiceLists.h"
#include "foundation/EffectOptionTables.h"

namespace Effect {

TextInput::TextInput()
    : EffectBase(L"テキスト", typeInput, mediaVideo, L"")
{
}

std::shared_ptr<EffectBase> TextInput::createInstance() { return std::make_shared<TextInput>(); }

// Called from the in-class initialiser of decoration, before the constructor body runs; being
// static, it cannot touch members that are not built yet.
std::shared_ptr<EffectItemSelect::SharedList> TextInput::decorationList()
{
    return ChoiceLists::fromTable(System::EffectOptions::textDecoration);
}

// Called the same way, while alignment is being initialised.
std::shared_ptr<EffectItemSelect::SharedList> TextInput::alignmentList()
{
    return ChoiceLists::fromTable(System::EffectOptions::textAlignment);
}

} // namespace Effect
