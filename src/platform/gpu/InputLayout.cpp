// Input layouts (applied to the context's vertex array when it draws).
#include "platform/gpu/InputLayout.h"

#include <atomic>

namespace Platform::Gpu {

std::shared_ptr<InputLayout> InputLayout::create(std::vector<VertexElement> elements)
{
    static std::atomic<uint64_t> nextSerial { 1 };
    return std::shared_ptr<InputLayout>(new InputLayout(std::move(elements), nextSerial.fetch_add(1)));
}

} // namespace Platform::Gpu
