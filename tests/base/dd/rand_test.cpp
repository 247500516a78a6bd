/*
** Shift generator and 23-bit hash.  Their values are stored with designs
** (the link checksum), so they are pinned exactly.
*/
#include <gtest/gtest.h>

#include "dd/ddrutil.h"

TEST(Random, SequenceFromSeedFortyTwo)
{
    utSeedRandom(42);
    for (uint32_t v : {2752522u, 709634u, 172200u, 2665835u, 7043584u}) EXPECT_EQ(utRandom(), v);
}

TEST(Random, SeedZeroActsAsSeedOne)
{
    // A shift step turns 0 into 0 again, so a generator started there would stay there. Seed 1
    // takes its place.
    utSeedRandom(0);
    uint32_t a = utRandom(), b = utRandom();
    utSeedRandom(1);
    EXPECT_EQ(a, 65536u);
    EXPECT_EQ(utRandom(), a);
    EXPECT_EQ(utRandom(), b);
}

TEST(Random, HashValues)
{
    struct {
        uint16_t v;
        uint32_t h;
    } cases[] = {{0, 0}, {1, 82432}, {2, 164864}, {3, 247296}, {1000, 1429699}};
    for (auto c : cases) EXPECT_EQ(utHash(c.v), c.h) << c.v;
    EXPECT_EQ(utShiftStep(0), 0u);
}

TEST(Random, RunningSums)
{
    utSeedRandom(42);
    EXPECT_EQ(utAddHash(1), 82432u);
    EXPECT_EQ(utAddHash(2), 247296u);
    // The sum runs on from call to call: 82432 + 164864 + 247296 = 494592.
    EXPECT_EQ(utAddHash(3), 494592u);
    // Seeding also sets the running sum back to 0, so the next sums start afresh.
    utSeedRandom(42);
    EXPECT_EQ(utHashSum, 0u);
    EXPECT_EQ(utAddRandomHash(1), 775170u);
    EXPECT_EQ(utAddRandomHash(2), 816298u);
    EXPECT_EQ(utAddRandomHash(3), 3678741u);
    for (uint32_t i = 0; i < 100000; i++) {
        utAddHash((uint16_t)(i * 7919));
        // However many values are added, the sum must stay within 23 bits, below 8388608.
        ASSERT_LT(utAddRandomHash((uint16_t)i), 1u << 23);
    }
}
