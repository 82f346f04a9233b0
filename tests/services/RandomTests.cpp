/*
 * Checks the shared random generator and separately created ones: repeatable sequences, fixed
 * reference numbers, range bounds and independence from each other. The shared generator is state
 * of the whole process, so the order and number of draws after a seed decide each result, and the
 * fixture resets it around each test.
 */
#include "engine/Platform/Random.h"

#include <algorithm>
#include <array>
#include <limits>

#include <gtest/gtest.h>

namespace Engine {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::Reset(); }
    void TearDown() override { Random::Reset(); }

    // A mix of every kind of draw, as game code makes them.
    static std::vector<double> Draws(int n) {
        std::vector<double> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(Random::Value());
            out.push_back(Random::Range(-5.0f, 5.0f));
            // The integer is stored as a double without loss, so whole sequences can be compared
            // exactly.
            out.push_back(Random::Range(0, 3));
        }
        return out;
    }
};

TEST_F(RandomTest, SeedingTheSharedGeneratorRepeatsItsSequence) {
    Random::Seed(1234);
    auto first = Draws(200);
    Random::Seed(1234);
    EXPECT_EQ(Draws(200), first);
    Random::Seed(1235);
    EXPECT_NE(Draws(200), first);
}

TEST_F(RandomTest, ASeededSequenceIsTheSameOnEveryPlatform) {
    // Recorded once; the standard fixes mt19937's output and the mapping to ranges is ours,
    // so any standard library must give these numbers.
    Random::Seed(2024);
    EXPECT_FLOAT_EQ(Random::Value(), 0.588014543f);
    EXPECT_FLOAT_EQ(Random::Value(), 0.757153392f);
    EXPECT_FLOAT_EQ(Random::Value(), 0.699108779f);
    std::vector<int> ints;
    for (int i = 0; i < 5; ++i) ints.push_back(Random::Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{60, 23, 80, 50, 71}));
    EXPECT_FLOAT_EQ(Random::Range(-1.0f, 1.0f), -0.589962125f);
    EXPECT_FLOAT_EQ(Random::Range(-1.0f, 1.0f), 0.974603295f);
    RandomGenerator standard;
    // Skips 9999 outputs of a default-seeded generator, so the next one is the 10000th, which is
    // the one the standard specifies.
    standard.Raw().discard(9999);
    EXPECT_EQ(standard.Raw()(), 4123659995u);  // the check value the C++ standard gives for mt19937
}

TEST_F(RandomTest, RangesStayInsideTheirBoundsAndCoverThem) {
    Random::Seed(99);
    std::array<int, 10> counts{};
    // Each starts at the opposite end of the range, so the draws have to pull them to where the
    // checks below want them.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = Random::Value();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        ASSERT_GE(v, 0.0f);
        // The upper bound of float draws is inclusive, whereas the integer range below excludes
        // its end.
        ASSERT_LE(v, 1.0f);
        float f = Random::Range(2.5f, 3.5f);
        ASSERT_GE(f, 2.5f);
        ASSERT_LE(f, 3.5f);
        int k = Random::Range(-3, 7);
        ASSERT_GE(k, -3);
        ASSERT_LT(k, 7);
        // Shifts -3 to 6 onto the indices 0 to 9.
        ++counts[static_cast<size_t>(k + 3)];
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    // With 100000 draws over ten values each should come up about 10000 times. The standard
    // deviation is about 95, so a margin of 1000 is wide, and the fixed seed makes the counts
    // repeatable.
    for (int c : counts) {
        EXPECT_GT(c, 9000);
        EXPECT_LT(c, 11000);
    }
}

TEST_F(RandomTest, DegenerateRangesReturnTheirStart) {
    struct Case {
        int min, maxExclusive;
    };
    // An empty or reversed integer range gives back its first argument: 5 for (5, 2). Reversed
    // float bounds, tested below, still give a value between the two.
    for (Case c : {Case{5, 5}, Case{5, 2}, Case{-1, -1}}) EXPECT_EQ(Random::Range(c.min, c.maxExclusive), c.min);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    float swapped = Random::Range(3.0f, 1.0f);
    EXPECT_GE(swapped, 1.0f);
    EXPECT_LE(swapped, 3.0f);
    // This range spans 4294967295 values, so its width does not fit in an int.
    int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST_F(RandomTest, OwnTimeSeededGeneratorsDoNotDisturbTheSharedOne) {
    Random::Seed(7);
    auto expected = Draws(50);

    Random::Seed(7);
    // The two are created back to back, so they must differ even if the clock has hardly moved.
    // Had either drawn from the shared generator, the sequence compared at the end would be
    // shifted.
    RandomGenerator a = Random::CreateTimeSeeded();
    RandomGenerator b = RandomGenerator::TimeSeeded();
    std::vector<int> fromA, fromB;
    for (int i = 0; i < 20; ++i) {
        fromA.push_back(a.Range(0, 1 << 30));
        fromB.push_back(b.Range(0, 1 << 30));
    }
    EXPECT_NE(fromA, fromB);
    EXPECT_EQ(Draws(50), expected);
}

}  // namespace
}  // namespace Engine
