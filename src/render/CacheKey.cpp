// Hash of the cache keys.
#include "render/CacheKey.h"

namespace Cache {
namespace {
// Hashes a key's index and name separately, byte by byte from the same basis, and joins the two
// results with XOR.
constexpr uint64_t fnvBasis = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;

uint64_t addByte(uint64_t hash, uint8_t byte) { return (hash ^ byte) * fnvPrime; }

uint64_t addUnit(uint64_t hash, uint16_t unit)
{
    hash = addByte(hash, uint8_t(unit & 0xff));
    return addByte(hash, uint8_t(unit >> 8));
}
} // namespace

uint64_t hashCacheKey(const std::wstring& name, int32_t index)
{
    uint64_t indexHash = fnvBasis;
    // Widening through int64_t keeps the sign, so index -1 feeds eight 0xff bytes.
    const uint64_t wide = uint64_t(int64_t(index));
    for (int i = 0; i < 8; ++i)
        indexHash = addByte(indexHash, uint8_t(wide >> (8 * i)));

    uint64_t nameHash = fnvBasis;
    for (wchar_t c : name) {
        const uint32_t code = uint32_t(c);
        if (code > 0xffff) {
            // Outside the basic plane a character is two UTF-16 units.
            const uint32_t v = code - 0x10000;
            nameHash = addUnit(nameHash, uint16_t(0xd800 + (v >> 10)));
            nameHash = addUnit(nameHash, uint16_t(0xdc00 + (v & 0x3ff)));
        } else {
            nameHash = addUnit(nameHash, uint16_t(code));
        }
    }
    return indexHash ^ nameHash;
}

} // namespace Cache
