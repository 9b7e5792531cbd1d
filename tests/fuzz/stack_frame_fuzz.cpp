// The stack frame listing over frames built in memory: any counts in range, any slot
// values, any name, frame pointers that pass or fail the validity test. Standard output
// receives exactly the listing that the rules give, of exactly the length they give,
// and no slot outside the frame that the counts describe is read.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/diag/diagnostics.hpp"
#include "library/library.hpp"
#include "platform/simulated/simulated.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/fuzz_output.hpp"

namespace {

constexpr std::uint32_t MostSlotsPerGroup = 31;

struct Line {
  std::int64_t slot;  // counted from the frame base, in slots
  const char* label;
};

// The frame's lines from the top down, as the two layouts place the slots.
std::vector<Line> LayoutLines(std::uint32_t p, std::uint32_t l, std::uint32_t s) {
  std::vector<Line> lines;
  if (p == 0 && l == 0 && s > 0) {
    lines.push_back({s + 1, " (return address)"});
    for (std::int64_t slot = s; slot >= 1; --slot) {
      lines.push_back({slot, " (saved register)"});
    }
    lines.push_back({0, " (saved ebp) <--- ebp"});
    return lines;
  }
  for (std::int64_t slot = p + 1; slot >= 2; --slot) {
    lines.push_back({slot, " (parameter)"});
  }
  lines.push_back({1, " (return address)"});
  lines.push_back({0, " (saved ebp) <--- ebp"});
  for (std::int64_t slot = -1; slot >= -static_cast<std::int64_t>(l); --slot) {
    lines.push_back({slot, " (local variable)"});
  }
  for (std::int64_t slot = -static_cast<std::int64_t>(l) - 1;
       slot >= -static_cast<std::int64_t>(l + s); --slot) {
    lines.push_back({slot, " (saved register)"});
  }
  return lines;
}

std::string SignedText(std::int64_t value) {
  return (value < 0 ? "-" : "+") + std::to_string(value < 0 ? -value : value);
}

std::string ExpectedListing(const std::string& name, const std::vector<Line>& lines,
                            const MachineWord* base, bool registersAbove, bool valid) {
  std::string listing = "Stack Frame ";
  if (!name.empty() && name[0] != 1) {
    listing += "for " + name;
  }
  listing += "\r\n\r\n";
  if (registersAbove && !valid) {
    return listing + "The stack frame is invalid\r\n";
  }
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const Line& line = lines[index];
    listing += HexText(base[line.slot], 2 * MachineWordBytes) + "  ebp" +
               SignedText(line.slot * MachineWordBytes) + line.label;
    if (index + 1 == lines.size()) {
      listing += " <--- esp\r\n";
    }
    listing += "\r\n";
  }
  return listing;
}

// The length alone, counted line by line from the rules.
std::size_t ExpectedLength(const std::string& name, const std::vector<Line>& lines,
                           bool registersAbove, bool valid) {
  std::size_t length = 12 + 4;
  if (!name.empty() && name[0] != 1) {
    length += 4 + name.size();
  }
  if (registersAbove && !valid) {
    return length + 26 + 2;
  }
  for (const Line& line : lines) {
    length += 2 * MachineWordBytes + 5 + SignedText(line.slot * MachineWordBytes).size() +
              std::string(line.label).size() + 2;
  }
  return length + 11;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto p = input.ConsumeIntegralInRange<std::uint32_t>(0, MostSlotsPerGroup);
  const auto l = input.ConsumeIntegralInRange<std::uint32_t>(0, MostSlotsPerGroup);
  const auto s = input.ConsumeIntegralInRange<std::uint32_t>(0, MostSlotsPerGroup);
  const bool valid = input.ConsumeBool();
  const std::string name = (input.ConsumeBool() ? std::string(1, '\x01') : "") +
                           UpToTerminator(input.ConsumeRandomLengthString(24));
  // Any name whose first byte is 1 is the marker, the one given here or one of the input.
  const bool marker = !name.empty() && name[0] == 1;

  // The frame holds exactly the slots that the counts describe.
  const bool registersAbove = p == 0 && l == 0 && s > 0;
  const std::vector<Line> lines = LayoutLines(p, l, s);
  const std::size_t slotCount = lines.size();
  const std::size_t below = registersAbove ? 0 : l + s;
  const std::unique_ptr<MachineWord[]> frame(new MachineWord[slotCount]);
  for (std::size_t slot = 0; slot < slotCount; ++slot) {
    frame[slot] = input.ConsumeIntegral<MachineWord>();
  }
  const MachineWord* base = frame.get() + below;
  const auto baseAddress = reinterpret_cast<MachineWord>(base);
  const MachineWord otherStackPointer = baseAddress - MachineWordBytes;

  // With the marker the frame listed is one level up: the calling routine's frame base
  // holds nothing but the saved frame pointer that leads there.
  const std::unique_ptr<MachineWord[]> lowerFrame(new MachineWord[1]{baseAddress});
  const ExactText nameText(name);
  const OutputOfOneInput output;
  if (marker) {
    ListStackFrame(p, l, s, nameText.data(), lowerFrame.get(), otherStackPointer,
                   valid ? baseAddress : otherStackPointer);
  } else {
    ListStackFrame(p, l, s, nameText.data(), base, valid ? baseAddress : otherStackPointer,
                   otherStackPointer);
  }
  const std::string written = output.Text();
  Require(written.size() == ExpectedLength(name, lines, registersAbove, valid),
          "the listing's length");
  Require(written == ExpectedListing(name, lines, base, registersAbove, valid),
          "the listing's text");
  return 0;
}
