// What the object list tests read of the pane: the objects behind its entries, in order.
#pragma once

#include <memory>
#include <vector>

#include "edit/Object.h"
#include "ui/timeline/ObjectListComponent.h"

namespace Component {

struct ObjectListComponentProbe {
    static const std::vector<std::shared_ptr<Edit::Object>>& listed(const ObjectListComponent& pane)
    {
        return pane.listed_;
    }
};

} // namespace Component
