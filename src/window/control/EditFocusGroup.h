// A member of a group of text fields that Tab cycles through.
#pragma once

#include <memory>
#include <vector>

namespace Control {

class EditFocusGroup {
public:
    using Members = std::vector<EditFocusGroup*>;

    virtual ~EditFocusGroup();
    virtual void setFocus(bool focus) = 0;
    virtual bool canFocus() = 0;

    // Every member holds the same array, in Tab order; a member that goes empties it.
    void joinGroup(std::shared_ptr<Members> members);
    // Moves the focus to the next member that can take it; false when nothing moved.
    bool cycleFocus(bool backward);

    std::shared_ptr<Members> focusGroup;
};

} // namespace Control
