// GetLine: one line from the console in its line mode, or from redirected input.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

constexpr char LineFeed = '\n';
constexpr char CarriageReturn = '\r';

// A console line that begins with Ctrl+Z is the end of the typed input, as the C runtime
// of Windows has it: a Windows console has no other key that ends typed input. The rule
// holds on every build, so that a program reads the same lines the same way everywhere;
// a Linux terminal ends typed input with its own key (Ctrl+D), and a Ctrl+Z reaches a
// line there only when the terminal does not take it for a stop.
constexpr char EndOfInputKey = 0x1A;

// The text ends where the line feed at index end stands, or at the carriage return
// just before it.
std::uint32_t EndTextAt(char* buffer, std::uint32_t end) {
  if (end > 0 && buffer[end - 1] == CarriageReturn) {
    --end;
  }
  buffer[end] = 0;
  return end;
}

// The rest of a line too long for the read is still pending in the console, its CR LF
// included: dropped key by key with the line mode off for the moment. A read that
// delivers nothing ends the drop too, so that a console at its end does not keep it
// going.
void DiscardRestOfLine() {
  WithInputModesOff([](platform::Handle input) {
    char character = 0;
    platform::Dword count = 0;
    do {
      character = 0;
      if (platform::ReadConsoleA(input, &character, 1, &count, nullptr) == 0) {
        count = 0;
      }
    } while (count != 0 && character != LineFeed);
  });
}

// A read never asks for more than what is kept of it after its line fits.
constexpr std::uint32_t ReadLimit = sizeof ConsoleLinesAhead.bytes;

bool HasLinesAhead() {
  return ConsoleLinesAhead.next < ConsoleLinesAhead.end;
}

// Moves the kept bytes up to and including the first line feed, at most room of them,
// to target; returns how many.
std::uint32_t TakeLinesAhead(char* target, std::uint32_t room) {
  std::uint32_t taken = 0;
  while (taken < room && HasLinesAhead()) {
    const char byte = ConsoleLinesAhead.bytes[ConsoleLinesAhead.next++];
    target[taken++] = byte;
    if (byte == LineFeed) {
      break;
    }
  }
  return taken;
}

// Keeps the count bytes that a read delivered after its line's line feed; filled: the
// read delivered all it asked for. Nothing is kept already: the console is read only
// once the kept bytes are all taken.
void KeepLinesAhead(const char* bytes, std::uint32_t count, bool filled) {
  for (std::uint32_t index = 0; index < count; ++index) {
    ConsoleLinesAhead.bytes[index] = bytes[index];
  }
  ConsoleLinesAhead.next = 0;
  ConsoleLinesAhead.end = count;
  ConsoleLinesAhead.lastLineGoesOn = filled;
}

// Drops the rest of a line that the buffer could not hold: first from the kept bytes,
// then, where the line goes on there (inConsole when nothing is kept), from the console.
void DropRestOfLine(bool inConsole) {
  if (HasLinesAhead()) {
    inConsole = ConsoleLinesAhead.lastLineGoesOn;
    while (HasLinesAhead()) {
      if (ConsoleLinesAhead.bytes[ConsoleLinesAhead.next++] == LineFeed) {
        return;
      }
    }
  }
  if (inConsole) {
    DiscardRestOfLine();
  }
}

// Each line feed ends one line, wherever it stands in what a read delivered: the bytes
// after it are kept for the next line read, in order. So a line read makes one console
// read, as the line mode has it, except where bytes kept from an earlier read begin the
// line (then it reads only if the line goes on in the console), or a line of more than
// ReadLimit bytes goes on past a read's limit (then it reads again, into the rest of
// the buffer).
std::uint32_t ReadConsoleLine(char* buffer, std::uint32_t size) {
  std::uint32_t length = 0;
  bool lineFeed = false;
  bool inConsole = true;  // the line goes on in the console, past what the buffer holds
  if (HasLinesAhead()) {
    length = TakeLinesAhead(buffer, size);
    lineFeed = buffer[length - 1] == LineFeed;
    inConsole = !HasLinesAhead() && ConsoleLinesAhead.lastLineGoesOn;
  }
  bool delivered = length > 0;
  while (!lineFeed && length < size && !HasLinesAhead() && inConsole) {
    const std::uint32_t asked = size - length < ReadLimit ? size - length : ReadLimit;
    ReadCount = 0;
    if (platform::ReadConsoleA(ConsoleState.inputHandle, buffer + length, asked, &ReadCount,
                               nullptr) == 0) {
      ReadCount = 0;
    }
    const std::uint32_t count = ReadCount < asked ? ReadCount : asked;
    if (count == 0) {
      break;
    }
    delivered = true;
    std::uint32_t at = length;
    while (at < length + count && buffer[at] != LineFeed) {
      ++at;
    }
    if (at < length + count) {
      KeepLinesAhead(buffer + at + 1, length + count - at - 1, count == asked);
      length = at + 1;
      lineFeed = true;
    } else {
      length += count;
      // A read that ends short of what it asked with no line feed: the line ended
      // without Enter (the console's input ended), and all of it arrived.
      inConsole = count == asked;
    }
  }
  // A console that delivers nothing to a line read has no more to give: the user
  // ended the input, or the console is gone.
  ConsoleState.inputEnded = !delivered;
  if (!delivered) {
    return 0;
  }
  // A buffer filled with no line feed: the rest of the line is dropped.
  const bool cut = !lineFeed && length == size;
  if (cut) {
    DropRestOfLine(inConsole);
  }
  if (buffer[0] == EndOfInputKey) {
    buffer[0] = 0;
    ConsoleState.inputEnded = true;
    return 0;
  }
  if (lineFeed) {
    return EndTextAt(buffer, length - 1);
  }
  if (!cut) {
    buffer[length] = 0;
    return length;
  }
  buffer[size - 1] = 0;
  return size - 1;
}

// Takes bytes up to the next line feed or the input's end, keeping at most size - 1
// of them and the CR before the line feed none.
std::uint32_t ReadRedirectedLine(char* buffer, std::uint32_t size) {
  const std::uint32_t room = size - 1;
  std::uint32_t length = 0;
  bool tookAny = false;
  bool storedReturnLast = false;  // the last byte taken was a CR, and it is in the buffer
  bool lineEnded = false;
  while (!lineEnded) {
    if (RedirectedInput.next == RedirectedInput.end && !FillRedirectedInput(true)) {
      break;
    }
    tookAny = true;
    const char* const bytes = RedirectedInput.bytes;
    const std::uint32_t end = RedirectedInput.end;
    std::uint32_t at = RedirectedInput.next;
    while (at < end) {
      const char byte = bytes[at++];
      if (byte == LineFeed) {
        length -= storedReturnLast ? 1 : 0;
        lineEnded = true;
        break;
      }
      storedReturnLast = false;
      if (length < room) {
        buffer[length++] = byte;
        storedReturnLast = byte == CarriageReturn;
      }
    }
    RedirectedInput.next = at;
  }
  ConsoleState.inputEnded = !tookAny;
  if (!tookAny) {
    return 0;
  }
  buffer[length] = 0;
  return length;
}

}  // namespace

std::uint32_t GetLine(char* buffer, std::uint32_t size) {
  FlushOutput();
  EnsureConsoleInput();
  if (size == 0) {
    return 0;  // no room even for the terminator
  }
  return ConsoleState.inputIsConsole ? ReadConsoleLine(buffer, size)
                                     : ReadRedirectedLine(buffer, size);
}
