// The walks over texts in vectors, which C++ calls by the system's C convention, keep
// every register that the convention has a routine keep: on Windows RSI, RDI and XMM6 to
// XMM15 too, which the walks, written to System V's convention, change inside. Each is
// called through callee_saved_probe_x86_64.S on texts long and short enough for every
// path of the walk, its rounds of four vectors included. x86-64 alone.
#include <gtest/gtest.h>

#if defined(__x86_64__)

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/processor/processor_features.hpp"
#include "library/text/text_walks.hpp"

extern "C" [[gnu::sysv_abi]] std::uint32_t ChangedByCall(const void* function, std::uintptr_t first,
                                                         std::uintptr_t second);

namespace {

struct Walks {
  const char* width;
  const void* length;
  const void* compare;
  const void* copy;
  const void* trim;
  const void* capitalise;
};

std::vector<Walks> WalksOfThisProcessor() {
  std::vector<Walks> walks = {{"16", reinterpret_cast<const void*>(&LengthInVectors16),
                               reinterpret_cast<const void*>(&CompareInVectors16),
                               reinterpret_cast<const void*>(&CopyInVectors16),
                               reinterpret_cast<const void*>(&TrimInVectors16),
                               reinterpret_cast<const void*>(&CapitaliseInVectors16)}};
  if ((AskProcessorFeatures() & cotter::processor::Avx2Usable) != 0) {
    walks.push_back({"32", reinterpret_cast<const void*>(&LengthInVectors32),
                     reinterpret_cast<const void*>(&CompareInVectors32),
                     reinterpret_cast<const void*>(&CopyInVectors32),
                     reinterpret_cast<const void*>(&TrimInVectors32),
                     reinterpret_cast<const void*>(&CapitaliseInVectors32)});
  }
  return walks;
}

std::uintptr_t Address(const void* place) {
  return reinterpret_cast<std::uintptr_t>(place);
}

TEST(CalleeSaved, EveryWalkKeepsWhatTheSystemsConventionKeeps) {
  for (const Walks& walk : WalksOfThisProcessor()) {
    for (const std::size_t length : {0u, 5u, 31u, 100u, 300u, 5000u}) {
      SCOPED_TRACE(std::string("vectors of ") + walk.width + " bytes, a text of " +
                   std::to_string(length));
      // Letters and blanks, ending in blanks: each walk goes its whole way.
      std::string text(length, 'x');
      for (std::size_t k = 0; k < length; k += 7) {
        text[k] = ' ';
      }
      if (length > 2) {
        text[length - 1] = text[length - 2] = ' ';
      }
      std::vector<char> first(text.begin(), text.end());
      first.push_back(0);
      std::vector<char> second = first;
      std::vector<char> target(first.size());
      EXPECT_EQ(ChangedByCall(walk.length, Address(first.data()), 0), 0u);
      EXPECT_EQ(ChangedByCall(walk.compare, Address(first.data()), Address(second.data())), 0u);
      EXPECT_EQ(ChangedByCall(walk.copy, Address(first.data()), Address(target.data())), 0u);
      EXPECT_EQ(std::memcmp(target.data(), first.data(), first.size()), 0);
      EXPECT_EQ(ChangedByCall(walk.capitalise, Address(first.data()), 0), 0u);
      EXPECT_EQ(ChangedByCall(walk.trim, Address(first.data()), ' '), 0u);
      EXPECT_EQ(std::strlen(first.data()), text.find_last_not_of(' ') + 1);
    }
  }
}

}  // namespace

#endif
