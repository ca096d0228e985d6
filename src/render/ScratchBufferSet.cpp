// System::ScratchBufferSet.
#include "render/ScratchBufferSet.h"

namespace System {

// Both ends use compare-and-swap, so a second set neither replaces the published one nor, when
// destroyed, withdraws it.
ScratchBufferSet::ScratchBufferSet()
{
    ScratchBufferSet* none = nullptr;
    current_.compare_exchange_strong(none, this, std::memory_order_acq_rel);
}

ScratchBufferSet::~ScratchBufferSet()
{
    ScratchBufferSet* self = this;
    current_.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

} // namespace System
