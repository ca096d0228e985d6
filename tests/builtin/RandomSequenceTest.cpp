#include "builtin/common/RandomSequence.h"

#include <gtest/gtest.h>

#include "builtin/RandomSequenceProbe.h"

namespace {

// Expected states and values worked out independently from the sequence's definition
// (64-bit wrap-around arithmetic, value = (u mod 2^32 + 1) as a float times 2^-32).
struct Case {
    int64_t n, k;
    uint64_t seeded;
    uint64_t states[3];
    float values[3];
};

const Case cases[] = {
    { 0, 0, 0xe6664c4f32c445c6u, { 0xe8683e430d4620d0u, 0xcaf3851f5c44d153u, 0xc1864a115e866363u },
        { 0.14401069283485413f, 0.5676467418670654f, 0.6132827401161194f } },
    { 1, 0, 0xa022e04dc8e7eb1au, { 0x4bdc844c968f9959u, 0xbb11e70d23600114u, 0x49eaaaca04385e91u },
        { 0.2917950749397278f, 0.40744173526763916f, 0.7277481555938721f } },
    // A particle key: layer 3 shifted by 16, XOR first frame 120.
    { 7, (3 << 16) ^ 120, 0x04b511ccc6b7f015u, { 0x3d240719dd446b51u, 0xac11c7951a6a4670u, 0x685e97c5f5352da2u },
        { 0.6254942417144775f, 0.4310378432273865f, 0.5501493215560913f } },
    // Negative numbers are sign-extended before the arithmetic.
    { -1, -5, 0x13c6ba58813f7ef6u, { 0x8722b84f5c3516c2u, 0x2da6d952e927a2fbu, 0x15b919fe38530c6bu },
        { 0.8323115110397339f, 0.7324339151382446f, 0.13516154885292053f } },
};

TEST(RandomSequenceTest, SeedAndNumbersAreBitExact)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " k=" << c.k);
        Effect::RandomSequence sequence(c.n, c.k);
        EXPECT_EQ(Effect::RandomSequenceProbe::state(sequence), c.seeded);
        for (int i = 0; i < 3; ++i) {
            const float value = sequence.next();
            EXPECT_EQ(Effect::RandomSequenceProbe::state(sequence), c.states[i]);
            EXPECT_EQ(value, c.values[i]);
        }
    }
}

} // namespace
