/*
 * Pins the generator's exact output, so a change to its arithmetic, its starting state or its
 * seeding shows up as a different number. All draws advance one shared state, which seeding from
 * the simulated clock overwrites. Tests therefore seed first, or run in a fresh process when they
 * need the state at load. Bounded draws are checked against the same raw sequence.
 */
#include <vector>

#include "library/internal.hpp"
#include "tests/unit/console_test.hpp"

namespace {

using testing::ElementsAre;

std::vector<std::uint32_t> Draws(int count) {
  std::vector<std::uint32_t> values;
  for (int index = 0; index < count; ++index) {
    values.push_back(NextRandom());
  }
  return values;
}

// Seeds the generator with the clock's milliseconds: any state from 0 to 999, the
// state at load (1) among them.
void SeedWith(platform::Word milliseconds) {
  platform::simulated::SetUtcClock({2020, 5, 5, 5, 5, 5, 5, milliseconds});
  SeedFromClock();
}

// Seeding with 1 gives the same first draws as a process that never seeded, so the tests below can
// start there without a fresh process.
constexpr platform::Word LoadState = 1;

TEST(RandomSequence, FromTheLoadStateIsTheSameInEveryRun) {
  // An earlier test in this process may already have moved the state on, hence the fresh one.
  InFreshProcess([] { EXPECT_THAT(Draws(3), ElementsAre(3221236194u, 2210931702u, 974700167u)); });
}

TEST(RandomSequence, RandomBelowFromTheLoadStateGivesFour) {
  InFreshProcess([] { EXPECT_EQ(RandomBelow(10), 4u); });
}

struct SeedCase {
  platform::Word milliseconds;
  std::vector<std::uint32_t> draws;
};

class SeedFromClockTest : public ConsoleTest, public testing::WithParamInterface<SeedCase> {};

TEST_P(SeedFromClockTest, StartsTheSequenceAtTheMilliseconds) {
  SeedWith(GetParam().milliseconds);
  EXPECT_EQ(Draws(static_cast<int>(GetParam().draws.size())), GetParam().draws);
}

INSTANTIATE_TEST_SUITE_P(States, SeedFromClockTest,
                         testing::Values(SeedCase{0, {3271567006u, 2048796558u}},
                                         SeedCase{LoadState, {3221236194u, 2210931702u}},
                                         SeedCase{999, {235726063u, 2574655881u}}));

// Only the UTC reading's milliseconds count: not the local clock, not the other fields.
TEST_F(ConsoleTest, SeedFromClockTakesOnlyTheUtcMilliseconds) {
  const platform::SystemTime utc{2031, 11, 1, 3, 17, 45, 12, 0};
  platform::simulated::SetUtcClock(utc);
  // Hour and milliseconds differ from UTC, so a reading of the local clock would change both the
  // buffer and the draw.
  platform::simulated::SetLocalClock({2031, 11, 1, 3, 18, 45, 12, 500});
  SeedFromClock();
  EXPECT_THAT(DescribedCalls(), ElementsAre("GetSystemTime()"));
  EXPECT_EQ(TimeBuffer.wHour, utc.wHour);
  EXPECT_EQ(NextRandom(), 3271567006u);

  platform::simulated::SetUtcClock({1999, 1, 5, 1, 0, 0, 0, 0});
  SeedFromClock();
  EXPECT_EQ(NextRandom(), 3271567006u);
}

// The clock stands still: two seedings in the same millisecond, the same sequence.
TEST_F(ConsoleTest, SeedingTwiceInOneMillisecondRepeatsTheSequence) {
  SeedWith(321);
  // These draws move the state on, so the second seeding has to replace it fully for the sequence
  // to repeat.
  const std::vector<std::uint32_t> first = Draws(5);
  SeedWith(321);
  EXPECT_EQ(Draws(5), first);
}

struct BelowCase {
  std::uint32_t n;
  std::uint32_t result;  // of the first draw from the load state, 3221236194
};

class RandomBelowTest : public ConsoleTest, public testing::WithParamInterface<BelowCase> {};

TEST_P(RandomBelowTest, ReducesOneDrawAndAdvancesOneStep) {
  SeedWith(LoadState);
  EXPECT_EQ(RandomBelow(GetParam().n), GetParam().result);
  // This is the second number from the load state, so exactly one step was taken, even for n = 0.
  EXPECT_EQ(NextRandom(), 2210931702u);
}

// The result is the remainder: 3221236194 = 7 * 460176599 + 1 gives 1. An n equal to the draw
// gives 0, and one greater leaves the draw whole.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomBelowTest,
                         testing::Values(BelowCase{10, 4}, BelowCase{1, 0}, BelowCase{7, 1},
                                         BelowCase{3221236194u, 0},
                                         BelowCase{3221236195u, 3221236194u},
                                         BelowCase{0xFFFFFFFFu, 3221236194u},
                                         // 0 is no range: 0, after the draw all the same.
                                         BelowCase{0, 0}));

TEST_F(ConsoleTest, DrawingMakesNoPlatformCall) {
  NextRandom();
  RandomBelow(6);
  RandomBelow(0);
  EXPECT_TRUE(platform::simulated::Calls().empty());
}

}  // namespace
