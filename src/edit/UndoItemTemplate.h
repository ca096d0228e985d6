// The undo item of one target type and one snapshot type: the snapshot type captures,
// compares and restores, this class keeps the target and the two snapshots.
#pragma once

#include <memory>
#include <utility>

#include "edit/UndoItem.h"

namespace Undo {

// Data provides: void capture(const Target&); void restore(Edit::UpdateSection&, const
// std::shared_ptr<Target>&) const; and either == (a change is any difference) or static
// bool changed(Data& before, Data& after), which may free what did not change.
template <class Target, class Data> class UndoItemTemplate final : public UndoItem {
public:
    explicit UndoItemTemplate(std::shared_ptr<Target> itemTarget)
        : target(std::move(itemTarget))
    {
    }

    bool commit() override
    {
        captureAfter();
        if constexpr (requires { Data::changed(before, after); })
            return Data::changed(before, after);
        else
            return !(before == after);
    }
    void captureBefore() override { before.capture(*target); }
    void captureAfter() override { after.capture(*target); }
    void undo(Edit::UpdateSection& section) override { before.restore(section, target); }
    void redo(Edit::UpdateSection& section) override { after.restore(section, target); }

    std::shared_ptr<Target> target;
    Data before;
    Data after;
};

} // namespace Undo
