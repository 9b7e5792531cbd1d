// Decimal and hexadecimal output, of 32-bit and of 64-bit values, against std::to_chars
// and snprintf into a buffer that goes to the same discarding write, gathered as the
// library gathers its output: each text copied after the ones before, and the buffer
// written when full. Each case cycles
// through a table of values: one value again and again (short, long), or values of every
// digit count in an order that a branch predictor cannot learn (mixed).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/discarding_platform.hpp"
#include "bench/pairs.hpp"
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr std::size_t TableSize = 1024;  // a power of two

template <typename Value>
struct ValuesOf {
  std::vector<Value> table;
};
using Values = ValuesOf<std::uint32_t>;
using Values64 = ValuesOf<std::uint64_t>;

Values Repeated(std::uint32_t value) {
  return {std::vector<std::uint32_t>(TableSize, value)};
}

Values64 Repeated64(std::uint64_t value) {
  return {std::vector<std::uint64_t>(TableSize, value)};
}

// Every digit count from 1 to 10 about equally often, each sign about half the time.
Values Mixed() {
  Values values;
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  for (std::size_t index = 0; index < TableSize; ++index) {
    const std::uint32_t digits = next() % 10 + 1;
    std::uint64_t top = 1;
    for (std::uint32_t d = 0; d < digits; ++d) {
      top *= 10;
    }
    const std::uint64_t bottom = digits == 1 ? 0 : top / 10;
    top = top > 0x100000000u ? 0x100000000u : top;
    values.table.push_back(static_cast<std::uint32_t>(bottom + next() % (top - bottom)));
  }
  return values;
}

// Every digit count from 1 to 20 about equally often.
Values64 Mixed64() {
  Values64 values;
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return seed;
  };
  for (std::size_t index = 0; index < TableSize; ++index) {
    const std::uint64_t digits = next() % 20 + 1;
    std::uint64_t bottom = 1;
    for (std::uint64_t d = 1; d < digits; ++d) {
      bottom *= 10;
    }
    // From the smallest value of the count to the largest (to 2^64 - 1 for 20 digits).
    const std::uint64_t span = digits == 20 ? 0u - bottom : 9 * bottom;
    values.table.push_back((digits == 1 ? 0 : bottom) + next() % span);
  }
  return values;
}

// Signed values of the same digit counts, up to 19, a third of them negative.
Values64 MixedSigned64() {
  Values64 values = Mixed64();
  for (std::size_t index = 0; index < TableSize; ++index) {
    const std::uint64_t magnitude = values.table[index] & 0x7FFFFFFFFFFFFFFFu;
    values.table[index] = index % 3 == 1 ? 0u - magnitude : magnitude;
  }
  return values;
}

// Signed values of about the same digit counts, a third of them negative.
Values MixedSigned() {
  Values values = Mixed();
  for (std::size_t index = 0; index < TableSize; ++index) {
    const std::uint32_t magnitude = values.table[index] & 0x7FFFFFFFu;
    values.table[index] = index % 3 == 1 ? 0u - magnitude : magnitude;
  }
  return values;
}

// The references' texts, gathered in a buffer of the library's size.
struct ReferenceGathering {
  std::size_t length = 0;
  char bytes[GatheredCapacity];
};

ReferenceGathering Gathering;

void WriteGathered() {
  if (Gathering.length == 0) {
    return;
  }
  platform::Dword written = 0;
  platform::WriteFile(platform::discarding::OutputHandle, Gathering.bytes,
                      static_cast<platform::Dword>(Gathering.length), &written, nullptr);
  Gathering.length = 0;
}

void Write(const char* bytes, std::size_t count) {
  if (count > sizeof Gathering.bytes - Gathering.length) {
    WriteGathered();
  }
  std::memcpy(Gathering.bytes + Gathering.length, bytes, count);
  Gathering.length += count;
}

// ----- The sides -------------------------------------------------------------

// The write that a side makes for one value; the loop around it is the same for all.
template <typename Side, typename Value>
void Run(benchmark::State& state, const ValuesOf<Value>& values) {
  const Value* table = values.table.data();
  std::size_t at = 0;
  for (auto _ : state) {
    Value value = table[at];
    benchmark::DoNotOptimize(value);
    Side::Put(value);
    at = (at + 1) % TableSize;
  }
}

struct UnsignedLibrary {
  static void Put(std::uint32_t value) { PutUnsigned(value); }
};
struct UnsignedToChars {
  static void Put(std::uint32_t value) {
    char buffer[16];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    Write(buffer, static_cast<std::size_t>(end - buffer));
  }
};
struct UnsignedPrintf {
  static void Put(std::uint32_t value) {
    char buffer[16];
    const int count = std::snprintf(buffer, sizeof buffer, "%u", value);
    Write(buffer, static_cast<std::size_t>(count));
  }
};

struct SignedLibrary {
  static void Put(std::uint32_t value) { PutSigned(static_cast<std::int32_t>(value)); }
};
struct SignedToChars {
  static void Put(std::uint32_t bits) {
    const auto value = static_cast<std::int32_t>(bits);
    char buffer[16];
    char* first = buffer;
    if (value >= 0) {
      *first++ = '+';
    }
    const char* end = std::to_chars(first, buffer + sizeof buffer, value).ptr;
    Write(buffer, static_cast<std::size_t>(end - buffer));
  }
};
struct SignedPrintf {
  static void Put(std::uint32_t bits) {
    char buffer[16];
    const int count = std::snprintf(buffer, sizeof buffer, "%+d", static_cast<std::int32_t>(bits));
    Write(buffer, static_cast<std::size_t>(count));
  }
};

struct HexLibrary {
  static void Put(std::uint32_t value) { PutHex(value); }
};
// The standard's own hexadecimal text: lower case, without leading zeros.
struct HexToChars {
  static void Put(std::uint32_t value) {
    char buffer[16];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    Write(buffer, static_cast<std::size_t>(end - buffer));
  }
};
struct HexPrintf {
  static void Put(std::uint32_t value) {
    char buffer[16];
    const int count = std::snprintf(buffer, sizeof buffer, "%08X", value);
    Write(buffer, static_cast<std::size_t>(count));
  }
};

struct Unsigned64Library {
  static void Put(std::uint64_t value) { PutUnsigned64(value); }
};
struct Unsigned64ToChars {
  static void Put(std::uint64_t value) {
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    Write(buffer, static_cast<std::size_t>(end - buffer));
  }
};
struct Unsigned64Printf {
  static void Put(std::uint64_t value) {
    char buffer[24];
    const int count =
        std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(value));
    Write(buffer, static_cast<std::size_t>(count));
  }
};

struct Signed64Library {
  static void Put(std::uint64_t value) { PutSigned64(static_cast<std::int64_t>(value)); }
};
struct Signed64ToChars {
  static void Put(std::uint64_t bits) {
    const auto value = static_cast<std::int64_t>(bits);
    char buffer[24];
    char* first = buffer;
    if (value >= 0) {
      *first++ = '+';
    }
    const char* end = std::to_chars(first, buffer + sizeof buffer, value).ptr;
    Write(buffer, static_cast<std::size_t>(end - buffer));
  }
};
struct Signed64Printf {
  static void Put(std::uint64_t bits) {
    char buffer[24];
    const int count = std::snprintf(buffer, sizeof buffer, "%+lld",
                                    static_cast<long long>(static_cast<std::int64_t>(bits)));
    Write(buffer, static_cast<std::size_t>(count));
  }
};

struct Hex64Library {
  static void Put(std::uint64_t value) { PutHex64(value); }
};
struct Hex64ToChars {
  static void Put(std::uint64_t value) {
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    Write(buffer, static_cast<std::size_t>(end - buffer));
  }
};
struct Hex64Printf {
  static void Put(std::uint64_t value) {
    char buffer[24];
    const int count =
        std::snprintf(buffer, sizeof buffer, "%016llX", static_cast<unsigned long long>(value));
    Write(buffer, static_cast<std::size_t>(count));
  }
};

// ----- Registration and checks -------------------------------------------------

template <typename Value>
struct CaseOf {
  const char* name;
  ValuesOf<Value> values;
};
using Case = CaseOf<std::uint32_t>;
using Case64 = CaseOf<std::uint64_t>;

template <typename Library, typename ToChars, typename Printf, typename Value>
void RegisterRoutine(const char* routine, const std::vector<CaseOf<Value>>& cases) {
  for (const CaseOf<Value>& c : cases) {
    bench::RegisterSide(routine, c.name, bench::LibrarySide, Run<Library, Value>, c.values);
    bench::RegisterSide(routine, c.name, "std::to_chars", Run<ToChars, Value>, c.values);
    bench::RegisterSide(routine, c.name, "snprintf", Run<Printf, Value>, c.values);
  }
}

const std::vector<Case> UnsignedCases = {
    {"short", Repeated(42)}, {"long", Repeated(4294967295u)}, {"mixed", Mixed()}};
const std::vector<Case> SignedCases = {
    {"short", Repeated(0u - 42u)}, {"long", Repeated(0x80000000u)}, {"mixed", MixedSigned()}};
const std::vector<Case> HexCases = {
    {"short", Repeated(0x2A)}, {"long", Repeated(0xFFFFFFD6u)}, {"mixed", Mixed()}};

// The same for 64 bits: "long" is the longest text of each, twice the digits of the
// 32-bit twin's, so that the two routines' times per digit compare.
const std::vector<Case64> Unsigned64Cases = {
    {"short", Repeated64(42)}, {"long", Repeated64(UINT64_MAX)}, {"mixed", Mixed64()}};
const std::vector<Case64> Signed64Cases = {{"short", Repeated64(std::uint64_t{0} - 42)},
                                           {"long", Repeated64(0x8000000000000000u)},
                                           {"mixed", MixedSigned64()}};
const std::vector<Case64> Hex64Cases = {
    {"short", Repeated64(0x2A)}, {"long", Repeated64(std::uint64_t{0} - 42)}, {"mixed", Mixed64()}};

const bool Registered = [] {
  RegisterRoutine<UnsignedLibrary, UnsignedToChars, UnsignedPrintf>("PutUnsigned", UnsignedCases);
  RegisterRoutine<SignedLibrary, SignedToChars, SignedPrintf>("PutSigned", SignedCases);
  RegisterRoutine<HexLibrary, HexToChars, HexPrintf>("PutHex", HexCases);
  RegisterRoutine<Unsigned64Library, Unsigned64ToChars, Unsigned64Printf>("PutUnsigned64",
                                                                          Unsigned64Cases);
  RegisterRoutine<Signed64Library, Signed64ToChars, Signed64Printf>("PutSigned64", Signed64Cases);
  RegisterRoutine<Hex64Library, Hex64ToChars, Hex64Printf>("PutHex64", Hex64Cases);
  return true;
}();

// Each side's text, once written out.
template <typename Side, typename Value>
std::string WriteOf(Value value) {
  Side::Put(value);
  FlushOutput();
  WriteGathered();
  return std::string(platform::discarding::LastWrite());
}

// Every value of every case gives the same bytes on each side (the hexadecimal text of
// std::to_chars is another text and is not compared).
template <typename Library, typename Reference, typename Value>
std::string Compare(const std::vector<CaseOf<Value>>& cases) {
  platform::discarding::KeepWrites(true);
  std::string difference;
  for (const CaseOf<Value>& c : cases) {
    for (const Value value : c.values.table) {
      const std::string mine = WriteOf<Library>(value);
      const std::string theirs = WriteOf<Reference>(value);
      if (mine != theirs && difference.empty()) {
        difference = "\"" + mine + "\" against \"" + theirs + "\"";
      }
    }
  }
  platform::discarding::KeepWrites(false);
  return difference;
}

const bool Checked = bench::RegisterCheck("number output", [] {
  std::string difference = Compare<UnsignedLibrary, UnsignedToChars>(UnsignedCases);
  difference += Compare<UnsignedLibrary, UnsignedPrintf>(UnsignedCases);
  difference += Compare<SignedLibrary, SignedToChars>(SignedCases);
  difference += Compare<SignedLibrary, SignedPrintf>(SignedCases);
  difference += Compare<HexLibrary, HexPrintf>(HexCases);
  difference += Compare<Unsigned64Library, Unsigned64ToChars>(Unsigned64Cases);
  difference += Compare<Unsigned64Library, Unsigned64Printf>(Unsigned64Cases);
  difference += Compare<Signed64Library, Signed64ToChars>(Signed64Cases);
  difference += Compare<Signed64Library, Signed64Printf>(Signed64Cases);
  difference += Compare<Hex64Library, Hex64Printf>(Hex64Cases);
  return difference;
});

}  // namespace
