// GetLine and the numeric reads on the simulated console, on a file and on a pipe, with
// any typed bytes and any buffer size: each read gives the count and leaves the buffer
// as the rules say (nothing written past what the read delivered and the terminator),
// an overlong line's rest is dropped, the console's input mode is as it was, and the
// end of the input reads as 0 with the buffer untouched, as no number with the error
// set and no message, and as the end to IsEndOfInput. A console line that begins with
// Ctrl+Z is the end of the typed input as well: 0 with an empty text. On the console a
// typed line may hold line feeds (Ctrl+J), so that one read delivers more than one
// line: each line feed ends one line read all the same, whatever the buffer's size.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/internal.hpp"
#include "library/library.hpp"
#include "platform/simulated/simulated.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/fuzz/parsing_model.hpp"

namespace {

enum class Source : std::uint8_t { Console, File, Pipe };
// Mixed: GetLine and PollKey in turns that the input chooses, on a file or a pipe. The
// 64-bit reads come last, so that the corpus's inputs choose the readers they chose before.
enum class Reader : std::uint8_t {
  Line,
  Unsigned,
  Signed,
  Hex,
  Mixed,
  Unsigned64,
  Signed64,
  Hex64
};

constexpr std::uint32_t NumericLineSize = 80;
constexpr char Untouched = '\xA5';
constexpr platform::Dword FreshConsoleMode = 0x1F7;
constexpr char EndOfInputKey = 0x1A;

// One read as the rules give it: the text kept, what else the read may have left in
// the buffer after the text's terminator, and whether it found the end of the input.
// On a file or a pipe nothing is left there; on the console the bytes that the console
// delivered after the text may be, as many of them as the buffer holds, in their
// places: followingMayStay.
struct ExpectedRead {
  std::string text;
  std::string afterTerminator;
  bool ended = false;
  bool followingMayStay = false;
};

// The console: what it delivers, typed line after typed line, each with its CR LF and
// the last one without when the input ended after it. Each line feed in it ends one
// line read; a line that the buffer cannot hold with its line feed keeps size - 1
// bytes, and the rest of it, up to its line feed, is dropped.
std::vector<ExpectedRead> ConsoleReads(const std::string& delivered, std::uint32_t size) {
  std::vector<ExpectedRead> reads;
  for (std::size_t start = 0; start < delivered.size();) {
    const std::size_t lineFeed = delivered.find('\n', start);
    const bool ended = lineFeed != std::string::npos;
    std::string line = delivered.substr(start, ended ? lineFeed - start : std::string::npos);
    ExpectedRead read;
    read.followingMayStay = true;
    if (!line.empty() && line.front() == EndOfInputKey) {
      read.ended = true;
    } else if (ended && line.size() + 1 <= size) {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      read.text = line;
    } else if (!ended && line.size() < size) {
      read.text = line;
    } else {
      read.text = line.substr(0, size - 1);
    }
    const std::size_t following = start + read.text.size() + 1;
    if (following < delivered.size()) {
      read.afterTerminator = delivered.substr(following, size - read.text.size() - 1);
    }
    reads.push_back(read);
    start = ended ? lineFeed + 1 : delivered.size();
  }
  return reads;
}

// Whether the bytes after the text's terminator are as the read may have left them.
bool FollowingAsExpected(const std::string& left, const ExpectedRead& read) {
  if (!read.followingMayStay) {
    return left.compare(0, read.afterTerminator.size(), read.afterTerminator) == 0 &&
           left.find_first_not_of(Untouched, read.afterTerminator.size()) == std::string::npos;
  }
  // The bytes that the console delivered after the text, as far as the read put them
  // there, and then the buffer as it was.
  std::size_t same = 0;
  while (same < left.size() && same < read.afterTerminator.size() &&
         left[same] == read.afterTerminator[same]) {
    ++same;
  }
  return left.find_first_not_of(Untouched, same) == std::string::npos;
}

// A file or a pipe: lines end at a line feed, a carriage return before it is dropped,
// at most size - 1 bytes are kept; a last piece without a line feed is a line too.
std::vector<ExpectedRead> RedirectedReads(const std::string& bytes, std::uint32_t size) {
  std::vector<ExpectedRead> reads;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    std::string line = bytes.substr(start, end == std::string::npos ? end : end - start);
    if (end != std::string::npos && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    reads.push_back({line.substr(0, size - 1), ""});
    start = end == std::string::npos ? bytes.size() : end + 1;
  }
  return reads;
}

struct HexExpected {
  std::uint64_t value;
  bool error;
  bool valueKnown;  // false: a character outside '0' to 'F' gave a value of the code's choice
};

// Modulo 2^32, or 2^64 for wide.
HexExpected HexModel(const std::string& line, bool wide) {
  std::size_t place = 0;
  while (place < line.size() && parsing_model::IsBlank(line[place])) {
    ++place;
  }
  if (place == line.size()) {
    return {0, true, true};
  }
  std::uint64_t value = 0;
  for (; place < line.size(); ++place) {
    auto c = static_cast<std::uint8_t>(line[place]);
    if (c > 'F') {
      c &= 0xDF;
    }
    if (c < '0' || c > 'F') {
      return {0, false, false};
    }
    const std::uint32_t digit = c <= '9' ? c - '0' : c >= 'A' ? c - 'A' + 10 : 0xFF;
    value = value * 16 + digit;
  }
  return {wide ? value : value & 0xFFFFFFFFu, false, true};
}

bool IsWide(Reader reader) {
  return reader == Reader::Unsigned64 || reader == Reader::Signed64 || reader == Reader::Hex64;
}

// The number that the reader gives, as the bits of its width.
Result<std::uint64_t> ReadNumber(Reader reader) {
  switch (reader) {
    case Reader::Unsigned: {
      const Result<std::uint32_t> result = GetUnsigned();
      return {result.value, result.error};
    }
    case Reader::Signed: {
      const Result<std::int32_t> result = GetSigned();
      return {static_cast<std::uint32_t>(result.value), result.error};
    }
    case Reader::Unsigned64:
      return GetUnsigned64();
    case Reader::Signed64: {
      const Result<std::int64_t> result = GetSigned64();
      return {static_cast<std::uint64_t>(result.value), result.error};
    }
    case Reader::Hex64:
      return GetHex64();
    default: {
      const Result<std::uint32_t> result = GetHex();
      return {result.value, result.error};
    }
  }
}

void CheckNumericRead(Reader reader, const std::string& line, bool ended) {
  const std::string text = UpToTerminator(line);
  const auto count = static_cast<std::uint32_t>(line.size());
  platform::simulated::ForgetCalls();
  const std::size_t written = platform::simulated::ConsoleOutput().size();
  const Result<std::uint64_t> result = ReadNumber(reader);
  const std::string message = platform::simulated::ConsoleOutput().substr(written);
  const parsing_model::Width& width =
      IsWide(reader) ? parsing_model::Bits64 : parsing_model::Bits32;
  Require(IsEndOfInput() == ended, "IsEndOfInput after a numeric read");
  if (ended) {
    Require(result.value == 0 && result.error, "no number at the end of the input");
    Require(message.empty(), "no message at the end of the input");
  } else if (reader == Reader::Hex || reader == Reader::Hex64) {
    const HexExpected expected = HexModel(line, IsWide(reader));
    Require(result.error == expected.error, "GetHex's error indicator");
    Require(!expected.valueKnown || result.value == expected.value, "GetHex's value");
  } else {
    const bool isUnsigned = reader == Reader::Unsigned || reader == Reader::Unsigned64;
    const parsing_model::Expected expected = isUnsigned
                                                 ? parsing_model::UnsignedModel(text, count, width)
                                                 : parsing_model::SignedModel(text, count, width);
    Require(result.value == expected.value && result.error == expected.error,
            isUnsigned ? "GetUnsigned" : "GetSigned");
    Require(message == (isUnsigned ? "" : expected.message), "the reads' messages");
  }
}

// GetLine and PollKey in turns on redirected input: both take from one stream, a key
// its next byte, a line what is left up to its line feed, so nothing is lost or read
// twice.
void CheckMixedReads(const std::string& bytes, std::uint32_t size, std::uint32_t turns) {
  const std::unique_ptr<char[]> buffer(new char[size]);
  std::size_t place = 0;
  for (std::size_t step = 0; step < 2 * bytes.size() + 4;
       ++step, turns = turns >> 1 | turns << 31) {
    if (turns & 1) {
      const KeyPoll poll = PollKey();
      Require(poll.available == (place < bytes.size()), "a key while bytes are left");
      Require(IsEndOfInput() == !poll.available, "IsEndOfInput after a key poll");
      if (poll.available) {
        Require(poll.key.character == static_cast<std::uint8_t>(bytes[place]) &&
                    poll.key.scanCode == 0 && poll.key.virtualKeyCode == 0 &&
                    poll.key.controlKeyState == 0,
                "the next byte as a key");
        ++place;
      }
      continue;
    }
    std::memset(buffer.get(), Untouched, size);
    const std::uint32_t count = GetLine(buffer.get(), size);
    std::string expectedBuffer(size, Untouched);
    Require(IsEndOfInput() == (place == bytes.size()), "IsEndOfInput after a line read");
    if (place == bytes.size()) {
      Require(count == 0, "0 at the end of the input");
    } else {
      const std::size_t end = bytes.find('\n', place);
      const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
      const ExpectedRead line = RedirectedReads(bytes.substr(place, next - place), size).front();
      Require(count == line.text.size(), "the count of a line");
      expectedBuffer.replace(0, count + 1, line.text + '\0');
      place = next;
    }
    Require(std::string(buffer.get(), size) == expectedBuffer, "the buffer after a read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto source = static_cast<Source>(input.ConsumeIntegralInRange<int>(0, 2));
  auto reader = static_cast<Reader>(input.ConsumeIntegralInRange<int>(0, 7));
  if (reader == Reader::Mixed && source == Source::Console) {
    reader = Reader::Line;  // console keys are events, not typed lines
  }
  const std::uint32_t turns = input.ConsumeIntegral<std::uint32_t>();
  const bool nearSize = input.ConsumeBool();
  const std::uint32_t rawSize = input.ConsumeIntegral<std::uint32_t>();
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  // On the console each piece of the input up to a carriage return is a line typed with
  // Enter, which makes its CR LF; its line feeds are typed with Ctrl+J. A last piece
  // without one is typed and then the input ends.
  std::vector<std::string> lines;
  bool lastUnfinished = false;
  std::string delivered;
  if (source == Source::Console) {
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = std::min(bytes.find('\r', start), bytes.size());
      lines.push_back(bytes.substr(start, end - start));
      lastUnfinished = end == bytes.size();
      delivered += lines.back() + (lastUnfinished ? "" : "\r\n");
      start = end + 1;
    }
  }
  // The longest line, for sizes around it.
  std::uint32_t longest = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    longest = std::max(longest, static_cast<std::uint32_t>(end - start));
    start = end + 1;
  }
  const std::uint32_t bufferSize = reader != Reader::Line ? NumericLineSize
                                   : nearSize
                                       ? rawSize % (std::min<std::uint32_t>(longest, 200) + 4)
                                       : rawSize % 8192;

  // A fresh process: the console set up anew on the first read, nothing read ahead.
  platform::simulated::Reset();
  ConsoleState.initialised = 0;
  ConsoleState.inputKnown = 0;
  RedirectedInput = ReadAheadBuffer{};
  std::vector<ExpectedRead> reads;
  if (source == Source::Console) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
      if (lastUnfinished && index + 1 == lines.size()) {
        platform::simulated::TypeUnfinishedLine(lines[index]);
      } else {
        platform::simulated::TypeLine(lines[index]);
      }
    }
    reads = ConsoleReads(delivered, bufferSize);
  } else {
    if (source == Source::File) {
      platform::simulated::SetStandardInputBytes(bytes);
    } else {
      platform::simulated::SetStandardInputPipe(bytes);
      platform::simulated::CloseStandardInputPipe();
    }
    reads = RedirectedReads(bytes, bufferSize);
  }

  if (reader == Reader::Mixed) {
    if (bufferSize != 0) {
      CheckMixedReads(bytes, bufferSize, turns);
    }
    return 0;
  }
  if (reader != Reader::Line) {
    for (const ExpectedRead& read : reads) {
      CheckNumericRead(reader, read.text, read.ended);
    }
    CheckNumericRead(reader, "", true);
    Require(
        source != Source::Console || platform::simulated::ConsoleInputMode() == FreshConsoleMode,
        "the console's input mode as it was");
    return 0;
  }

  const std::unique_ptr<char[]> buffer(new char[bufferSize]);
  if (bufferSize == 0) {
    Require(GetLine(buffer.get(), 0) == 0, "a buffer of size 0 reads nothing");
    return 0;
  }
  // Every line, then once more at the end of the input.
  for (std::size_t index = 0; index <= reads.size(); ++index) {
    std::memset(buffer.get(), Untouched, bufferSize);
    const std::uint32_t count = GetLine(buffer.get(), bufferSize);
    Require(
        source != Source::Console || platform::simulated::ConsoleInputMode() == FreshConsoleMode,
        "the console's input mode as it was");
    std::string expectedBuffer(bufferSize, Untouched);
    if (index == reads.size()) {
      Require(count == 0, "0 at the end of the input");
    } else {
      const ExpectedRead& read = reads[index];
      Require(count == read.text.size(), "the count of a line");
      Require(IsEndOfInput() == read.ended, "IsEndOfInput after a line read");
      const std::string left(buffer.get(), bufferSize);
      Require(left.compare(0, count + 1, read.text + '\0') == 0, "the text of a line");
      Require(FollowingAsExpected(left.substr(count + 1), read), "the buffer after the text");
      continue;
    }
    Require(std::string(buffer.get(), bufferSize) == expectedBuffer, "the buffer after a read");
  }
  return 0;
}
