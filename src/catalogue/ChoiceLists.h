// The shared choice lists of the select items of built-in effects, made once from the
// fixed option tables and then shared by every instance.
#pragma once

#include <memory>

#include "effect/item/EffectItemSelect.h"
#include "foundation/NameTable.h"

namespace Effect {

class ChoiceLists {
public:
    // The list of a table: one entry per key, in key order, with the table's static texts.
    static std::shared_ptr<EffectItemSelect::SharedList> fromTable(const System::NameTable& table);
};

} // namespace Effect
