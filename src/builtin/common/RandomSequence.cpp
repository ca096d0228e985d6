/*
 * Mixes both seeds into one 64-bit word over four rounds, which next() then advances on each call,
 * so a caller's numbers depend on the order in which it draws them.
 */
#include "builtin/common/RandomSequence.h"

namespace Effect {

RandomSequence::RandomSequence(int64_t n, int64_t k)
{
    const auto un = static_cast<uint64_t>(n);
    const auto uk = static_cast<uint64_t>(k);
    u = un * 0x17D11u + uk * 0x21295u;
    u = ((u << 17) ^ u ^ 0x137BD137BD137BD1u) + uk;
    u = ((u >> 19) ^ u ^ 0x37BD137BD137BD13u) + un;
    u = ((u << 41) ^ u ^ 0x7BD137BD137BD137u) + uk;
    u = ((u >> 47) ^ u ^ 0xBD137BD137BD137Bu) + un;
}

float RandomSequence::next()
{
    // The product wraps around before the subtraction, which takes off the largest multiple of
    // 0x21295 not above the old u.
    u = u * 0x17D13u - (u / 0x21295u) * 0x21295u;
    u = (u << 17) ^ u ^ 0x137BD137BD137BD1u;
    u = (u >> 19) ^ u ^ 0x37BD137BD137BD13u;
    u = (u << 41) ^ u ^ 0x7BD137BD137BD137u;
    u = (u >> 47) ^ u ^ 0xBD137BD137BD137Bu;
    // The modulus 2^32 + 1 lets the value reach 1 exactly, once in 2^32 + 1 numbers.
    return static_cast<float>(u % 4294967297u) * 2.3283064e-10f;
}

} // namespace Effect
