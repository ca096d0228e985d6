// Files given to script objects, filters, camera effects and scene changes.
#include "builtin/script/ScriptEffectDropFile.h"

#include "builtin/common/EffectNotice.h"
#include "edit/EditEvent.h"
#include "effect/core/EffectEvent.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/ItemControlFactory.h"

namespace Effect {

// Ties a script effect's events to the first file item in its list: the other methods look that
// item up afresh on each call, and a script without one refuses files, handles no events and
// registers no button callback.
EffectItemFile* ScriptEffectDropFile::fileItem() const
{
    for (EffectItem* item : items)
        if (item->type == EffectItem::typeFile)
            return dynamic_cast<EffectItemFile*>(item);
    return nullptr;
}

bool ScriptEffectDropFile::isSupportedFile(const std::wstring&) { return fileItem() != nullptr; }

bool ScriptEffectDropFile::onEvent(EffectEvent& event)
{
    EffectItemFile* file = fileItem();
    if (!file)
        return false;
    switch (event.code) {
    case EffectEvent::fileGiven:
        // The code alone is not enough: the path is in Edit::EditEvent, so an event of another
        // type with this code is reported as unhandled.
        if (const auto* given = dynamic_cast<const Edit::EditEvent*>(&event)) {
            file->setFilePath(given->fileName);
            return true;
        }
        return false;
    case EffectEvent::commandButton:
        EffectNotice::showToolTip(file->path);
        return true;
    default:
        return false;
    }
}

void ScriptEffectDropFile::attachSetting(ItemControlParent& block)
{
    if (EffectItemFile* file = fileItem())
        block.setCommandCallback(*file);
}

} // namespace Effect
