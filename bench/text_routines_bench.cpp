// TextLength, TextCompare and TextCopy against strlen, strcmp and strcpy on the same
// texts, and TextTrimTrailing and TextToUpper against strlen over the text that they
// walk: 16 bytes, 256 bytes, 4 KiB and 64 KiB, each starting on a 64-byte boundary and
// off it (the first text 1 byte after a boundary, the second or the target 3 bytes
// after). The two texts that are compared are equal, so both sides walk them to the end.
// TextToUpper's text has its capitals after the first call, so every later one reads it
// without writing, and TextTrimTrailing finds no blank at its end.
//
// TextTrimTrailing writes its text's terminator again, and a wide read of a byte written a
// moment before waits until the write has reached the cache: on an AMD Zen 3, strlen of
// 16 bytes just after such a write took 12.5 ns instead of 2.8. Trimming one text over and
// over would time that wait, which the next reader of any text just written pays, rather
// than the trim; so both sides of its pairs walk copies of the text in turn, each read
// again only after the others: 16 copies, or as many as fit in 16 KiB. Two pairs more,
// reported without a target, trim the same text again and again against strlen followed
// by the same write, so that the wait shows on both sides.
#include <cstring>
#include <string>
#include <vector>

#include "bench/pairs.hpp"
#include "library/library.hpp"

namespace {

constexpr std::size_t Room = 65536 + 128;

alignas(64) char FirstArea[Room];
alignas(64) char SecondArea[Room];
alignas(64) char TargetArea[Room];
alignas(64) char CopiesArea[Room];

struct Case {
  const char* name;
  std::size_t length;
  std::size_t firstOffset;
  // Serves the target of a copy as well as the second text.
  std::size_t secondOffset;
};

const std::vector<Case> Cases = {{"16 B", 16, 0, 0},      {"16 B unaligned", 16, 1, 3},
                                 {"256 B", 256, 0, 0},    {"256 B unaligned", 256, 1, 3},
                                 {"4 KiB", 4096, 0, 0},   {"4 KiB unaligned", 4096, 1, 3},
                                 {"64 KiB", 65536, 0, 0}, {"64 KiB unaligned", 65536, 1, 3}};

// Both texts hold the same printable bytes, none of them 0.
void Prepare(const Case& c) {
  for (std::size_t index = 0; index < c.length; ++index) {
    // The bytes run from '!' (33) to 'z' (122) and start over at index 90.
    const char byte = static_cast<char>('!' + index % 90);
    FirstArea[c.firstOffset + index] = byte;
    SecondArea[c.secondOffset + index] = byte;
  }
  // The areas are shared by all cases, so the 0 also cuts off what a longer text left behind.
  FirstArea[c.firstOffset + c.length] = 0;
  SecondArea[c.secondOffset + c.length] = 0;
}

template <typename Side>
void Run(benchmark::State& state, Case c) {
  // Filled anew on each run, since another case may have used the areas in between.
  Prepare(c);
  const char* first = FirstArea + c.firstOffset;
  const char* second = SecondArea + c.secondOffset;
  char* target = TargetArea + c.secondOffset;
  for (auto _ : state) {
    bench::Opaque(first);
    bench::Opaque(second);
    auto result = Side::Do(first, second, target);
    benchmark::DoNotOptimize(result);
    // Makes the bytes in the target count as read; otherwise the compiler could drop a copy that
    // nothing looks at.
    benchmark::ClobberMemory();
  }
  // Counts the text once per pass, without its 0, even for the comparison, which walks two texts.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.length));
}

// The copies of the first text that the trimming pairs walk in turn, each in its own
// run of 64-byte lines, at the first text's offset.
struct Copies {
  std::size_t count;
  std::size_t stride;
};

Copies PrepareCopies(const Case& c) {
  constexpr std::size_t MostCopies = 16;
  constexpr std::size_t Footprint = 16384;
  const std::size_t stride = (c.firstOffset + c.length + 1 + 63) / 64 * 64;
  std::size_t count = Footprint / stride;
  count = count < 1 ? 1 : count > MostCopies ? MostCopies : count;
  for (std::size_t copy = 0; copy < count; ++copy) {
    std::memcpy(CopiesArea + copy * stride, FirstArea, c.firstOffset + c.length + 1);
  }
  return {count, stride};
}

template <typename Side>
void RunOverCopies(benchmark::State& state, Case c) {
  Prepare(c);
  const Copies copies = PrepareCopies(c);
  std::size_t copy = 0;
  for (auto _ : state) {
    char* text = CopiesArea + copy * copies.stride + c.firstOffset;
    copy = copy + 1 == copies.count ? 0 : copy + 1;
    bench::Opaque(text);
    auto result = Side::Do(text, nullptr, nullptr);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.length));
}

// Every side takes the same three pointers, so that one Run serves all routines; those a side does
// not need stay unnamed.
struct LengthLibrary {
  static std::uint32_t Do(const char* text, const char*, char*) { return TextLength(text); }
};
struct LengthC {
  static std::size_t Do(const char* text, const char*, char*) { return std::strlen(text); }
};

struct CompareLibrary {
  static int Do(const char* first, const char* second, char*) {
    return static_cast<int>(TextCompare(first, second));
  }
};
struct CompareC {
  static int Do(const char* first, const char* second, char*) { return std::strcmp(first, second); }
};

struct CopyLibrary {
  static char* Do(const char* source, const char*, char* target) {
    // The source comes first here, the reverse of strcpy.
    TextCopy(source, target);
    return target;
  }
};
struct CopyC {
  static char* Do(const char* source, const char*, char* target) {
    return std::strcpy(target, source);
  }
};

// What trimming a text with nothing to trim takes with the C library: its length, and the
// terminator written again.
struct LengthAndWriteC {
  static std::size_t Do(const char* text, const char*, char*) {
    const std::size_t length = std::strlen(text);
    const_cast<char*>(text)[length] = 0;
    return length;
  }
};

struct TrimLibrary {
  static int Do(const char* text, const char*, char*) {
    TextTrimTrailing(const_cast<char*>(text), ' ');
    return 0;
  }
};
struct UpperLibrary {
  static int Do(const char* text, const char*, char*) {
    TextToUpper(const_cast<char*>(text));
    return 0;
  }
};

const bool Registered = [] {
  for (const Case& c : Cases) {
    bench::RegisterSide("TextLength", c.name, bench::LibrarySide, Run<LengthLibrary>, c);
    bench::RegisterSide("TextLength", c.name, "strlen", Run<LengthC>, c);
    bench::RegisterSide("TextCompare", c.name, bench::LibrarySide, Run<CompareLibrary>, c);
    bench::RegisterSide("TextCompare", c.name, "strcmp", Run<CompareC>, c);
    bench::RegisterSide("TextCopy", c.name, bench::LibrarySide, Run<CopyLibrary>, c);
    bench::RegisterSide("TextCopy", c.name, "strcpy", Run<CopyC>, c);
    bench::RegisterSide("TextTrimTrailing", c.name, bench::LibrarySide, RunOverCopies<TrimLibrary>,
                        c);
    bench::RegisterSide("TextTrimTrailing", c.name, "strlen", RunOverCopies<LengthC>, c);
    bench::RegisterSide("TextToUpper", c.name, bench::LibrarySide, Run<UpperLibrary>, c);
    bench::RegisterSide("TextToUpper", c.name, "strlen", Run<LengthC>, c);
  }
  for (const Case& c : {Cases[0], Cases[2]}) {
    const std::string again = std::string(c.name) + ", same text again";
    bench::RegisterSide("TextTrimTrailing", again, bench::LibrarySide, Run<TrimLibrary>, c);
    bench::RegisterSide("TextTrimTrailing", again, "strlen + write", Run<LengthAndWriteC>, c);
  }
  return true;
}();

// Gives 1, 0 or -1, so 7 becomes 1 and -3 becomes -1. The C standard fixes only the sign of
// strcmp's result, so only signs can be compared.
int Sign(int value) {
  return (value > 0) - (value < 0);
}

const bool Checked = bench::RegisterCheck("text routines", [] {
  for (const Case& c : Cases) {
    Prepare(c);
    const char* first = FirstArea + c.firstOffset;
    const char* second = SecondArea + c.secondOffset;
    if (TextLength(first) != std::strlen(first)) {
      return std::string("TextLength of ") + c.name;
    }
    if (Sign(static_cast<int>(TextCompare(first, second))) != Sign(std::strcmp(first, second))) {
      return std::string("TextCompare of ") + c.name;
    }
    std::string trimmed(first);
    TextTrimTrailing(trimmed.data(), ' ');
    std::string capitals(first);
    TextToUpper(capitals.data());
    for (char& byte : trimmed) {
      byte = static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
    }
    if (capitals != trimmed || TextLength(capitals.c_str()) != c.length) {
      return std::string("TextTrimTrailing or TextToUpper of ") + c.name;
    }
    std::memset(TargetArea, 0x55, sizeof TargetArea);
    TextCopy(first, TargetArea + c.secondOffset);
    const std::string mine(TargetArea, sizeof TargetArea);
    std::memset(TargetArea, 0x55, sizeof TargetArea);
    std::strcpy(TargetArea + c.secondOffset, first);
    if (mine != std::string(TargetArea, sizeof TargetArea)) {
      return std::string("TextCopy of ") + c.name;
    }
  }
  return std::string();
});

}  // namespace
