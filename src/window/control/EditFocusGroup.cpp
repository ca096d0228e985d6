// Tab cycling inside a group of fields.
#include "window/control/EditFocusGroup.h"

#include <algorithm>

namespace Control {

EditFocusGroup::~EditFocusGroup()
{
    // The others keep the now empty array: a group never points at a dead member.
    if (focusGroup)
        focusGroup->clear();
}

void EditFocusGroup::joinGroup(std::shared_ptr<Members> members) { focusGroup = std::move(members); }

bool EditFocusGroup::cycleFocus(bool backward)
{
    if (!focusGroup)
        return false;
    const Members& members = *focusGroup;
    int count = int(members.size());
    auto own = std::find(members.begin(), members.end(), this);
    if (count < 2 || own == members.end())
        return false;
    int index = int(own - members.begin());
    int direction = backward ? -1 : 1;
    for (int i = 1; i < count; ++i) {
        EditFocusGroup* candidate = members[size_t(((index + direction * i) % count + count) % count)];
        if (candidate->canFocus()) {
            setFocus(false);
            candidate->setFocus(true);
            return true;
        }
    }
    return false;
}

} // namespace Control
