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

// The rest of a line too long for the read is still pending, its CR LF included:
// dropped key by key with the line mode off for the moment. A read that delivers
// nothing ends the drop too, so that a console at its end does not keep it going.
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

std::uint32_t ReadConsoleLine(char* buffer, std::uint32_t size) {
  ReadCount = 0;
  if (platform::ReadConsoleA(ConsoleState.inputHandle, buffer, size, &ReadCount, nullptr) == 0) {
    ReadCount = 0;
  }
  const std::uint32_t count = ReadCount < size ? ReadCount : size;
  // A console that delivers nothing to a line read has no more to give: the user
  // ended the input, or the console is gone.
  ConsoleState.inputEnded = count == 0;
  if (count == 0) {
    return 0;
  }
  std::uint32_t lineFeed = 0;
  while (lineFeed < count && buffer[lineFeed] != LineFeed) {
    ++lineFeed;
  }
  // A read that filled the buffer with no line feed has left the rest of the line.
  const bool cut = lineFeed == count && count == size;
  if (cut) {
    DiscardRestOfLine();
  }
  if (buffer[0] == EndOfInputKey) {
    buffer[0] = 0;
    ConsoleState.inputEnded = true;
    return 0;
  }
  if (lineFeed < count) {
    return EndTextAt(buffer, lineFeed);
  }
  if (!cut) {
    // A line that ended without Enter (the console's input ended): all of it arrived.
    buffer[count] = 0;
    return count;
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
