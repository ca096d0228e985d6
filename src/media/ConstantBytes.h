// Shader constants a draw or compute pass carries by value. The pass's context copies
// them into constant memory of its own when it runs, so no two passes, on one render
// worker or on several, ever share a constant block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Media {

using ConstantBytes = std::vector<uint8_t>;

inline ConstantBytes constantBytes(const void* data, size_t size)
{
    ConstantBytes bytes(size);
    if (size > 0)
        std::memcpy(bytes.data(), data, size);
    return bytes;
}

// The bytes of one constant struct laid out as the shader's block.
template <typename T> ConstantBytes constantBytes(const T& block)
{
    static_assert(std::is_trivially_copyable_v<T>, "constants are copied as plain bytes");
    return constantBytes(&block, sizeof(T));
}

} // namespace Media
