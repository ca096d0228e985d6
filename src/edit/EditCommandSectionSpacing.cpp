// Spacing an object's section boundaries evenly over its length, one undo step.
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/Log.h"

namespace Edit {

// Rewrites the middle points, which are offsets from the object's start, at equal fractions of its
// length, rounded down. An object at 0 to 99 with three points gets 25, 50 and 75.
void EditCommand::changeSectionSpaceEvenly(const std::shared_ptr<Object>& object)
{
    System::Log::info("Edit::EditCommand::changeSectionSpaceEvenly", "change section space evenly");
    UpdateSection section(service_);
    section.updateLayer = section.resetSection = section.updateTimeSetting = section.notifyObject = true;
    section.object = object;
    section.beginUndoStep();
    section.undoService().addObjectUndoSection(object);
    const int64_t n = int64_t(object->middlePoints.size());
    // The 64-bit type keeps the product with the point index below from overflowing on long
    // objects.
    const int64_t length = int64_t(object->end) - object->start + 1;
    for (int64_t i = 0; i < n; ++i)
        object->middlePoints[size_t(i)] = int32_t((i + 1) * length / (n + 1));
}

} // namespace Edit
