// One recorded change of one edited thing: its state before and after the edit.
#pragma once

namespace Edit {
class UpdateSection;
}

namespace Undo {

class UndoItem {
public:
    virtual ~UndoItem() = default;
    // Takes the after state; true when anything differs from the before state.
    virtual bool commit() = 0;
    virtual void captureBefore() = 0;
    virtual void captureAfter() = 0;
    // Restore the before / after state and set the section flags the change needs.
    virtual void undo(Edit::UpdateSection& section) = 0;
    virtual void redo(Edit::UpdateSection& section) = 0;
};

} // namespace Undo
