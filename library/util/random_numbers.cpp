// A linear congruential sequence of 32-bit values. The state starts at 1, so every
// run gives the same sequence until it is seeded from the clock.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr std::uint32_t Multiplier = 214013;  // 0x343FD
constexpr std::uint32_t Increment = 2531011;  // 0x269EC3

constinit std::uint32_t RandomSeed = 1;

}  // namespace

// The state is kept as it is; a draw gives it rotated right by 8, so that the state's
// strong high bits become the low bits that a remainder takes.
std::uint32_t NextRandom() {
  RandomSeed = RandomSeed * Multiplier + Increment;
  return RandomSeed >> 8 | RandomSeed << 24;
}

// One draw per call, with no second draw to even out the remainders; n = 0 gives 0.
std::uint32_t RandomBelow(std::uint32_t n) {
  const std::uint32_t draw = NextRandom();
  return n == 0 ? 0 : draw % n;
}

// Only the milliseconds of the UTC reading are taken: at most 1000 starting states.
void SeedFromClock() {
  platform::GetSystemTime(&TimeBuffer);
  RandomSeed = TimeBuffer.wMilliseconds;
}
