// Console input on a terminal: lines read with the terminal's own editing, raw bytes,
// and key events decoded from what the terminal sends.
#include <poll.h>
#include <termios.h>
#include <time.h>

#include <cerrno>

#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/errors.hpp"
#include "platform/posix/handles.hpp"
#include "platform/posix/key_decoder.hpp"
#include "platform/posix/screen.hpp"
#include "platform/posix/terminal.hpp"

namespace platform {

using posix::HandleRecord;

namespace {

// A line as the terminal delivered it, ended with CR LF; what a read could not take
// waits here for the next read. The terminal's line editing takes at most 4095
// characters and the line end, which one read takes whole; CR LF takes one more.
constexpr Dword TerminalLineCapacity = 4095 + 1;
constexpr Dword LineCapacity = TerminalLineCapacity + 1;

struct PendingLine {
  char bytes[LineCapacity];
  Dword start;
  Dword end;
};

constinit PendingLine Line{};

// Decoded keys waiting to be taken, oldest first, in a ring. There is room for a key
// per byte that the terminal's own input buffer holds (4096), so that a look takes in
// all that the terminal has, a paste included.
constexpr Dword EventCapacity = 4096;

struct EventQueue {
  InputRecord records[EventCapacity];
  Dword first;  // the oldest
  Dword count;
};

constinit EventQueue Events{};
constinit posix::KeyDecoder Decoder = posix::IdleKeyDecoder;
constinit std::int64_t LastByteTime = 0;  // milliseconds on the monotonic clock

std::int64_t Now() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

Dword TakePendingLine(void* buffer, Dword count) {
  const Dword waiting = Line.end - Line.start;
  const Dword taken = count < waiting ? count : waiting;
  auto* target = static_cast<char*>(buffer);
  for (Dword index = 0; index < taken; ++index) {
    target[index] = Line.bytes[Line.start + index];
  }
  Line.start += taken;
  return taken;
}

// The first length bytes of Line are the line, or a piece of it, waiting to be taken.
bool KeepLine(const HandleRecord& record, Dword length) {
  Line.start = 0;
  Line.end = length;
  if (posix::TerminalEchoes(record.consoleMode)) {
    posix::TrackOutput(record.descriptor, Line.bytes, length);  // the terminal echoed it
  }
  return true;
}

// Every line given out ends with CR LF, whatever the terminal gave: a reader that
// drops the rest of a long line looks for its LF. The terminal gives a line without
// its end at an end-of-input key in the middle of the line (the line goes on) and when
// keys came while it was raw (their Enter is a CR). A line that goes on for longer
// than the buffer holds is given out in pieces, and only its last ends with CR LF.
bool ReadLine(const HandleRecord& record) {
  if (!posix::PrepareTerminal(record.descriptor, posix::TerminalUse::Lines, record.consoleMode)) {
    return false;
  }
  Dword length = 0;
  for (;;) {
    const ssize_t result = posix::ReadUninterrupted(record.descriptor, Line.bytes + length,
                                                    TerminalLineCapacity - length);
    if (result < 0) {
      posix::SetLastErrorOfTerminalInput();
      return false;
    }
    if (result == 0) {
      break;  // the end of the input
    }
    length += static_cast<Dword>(result);
    const char last = Line.bytes[length - 1];
    if (last == '\n' || last == '\r') {
      break;
    }
    if (length == TerminalLineCapacity) {
      return KeepLine(record, length);  // the line goes on
    }
  }
  const bool received = length > 0;
  if (length > 0 && Line.bytes[length - 1] == '\n') {
    --length;
  }
  if (length > 0 && Line.bytes[length - 1] == '\r') {
    --length;
  }
  if (received) {
    Line.bytes[length++] = '\r';
    Line.bytes[length++] = '\n';
  }
  return KeepLine(record, length);
}

void Queue(const KeyEventRecord& key) {
  if (Events.count < EventCapacity) {
    InputRecord& record = Events.records[(Events.first + Events.count++) % EventCapacity];
    record = InputRecord{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent = key;
  }
}

void DecodeQuietSoFar() {
  KeyEventRecord key;
  if (posix::IsInSequence(Decoder) &&
      posix::DecodeQuiet(Decoder, static_cast<std::uint32_t>(Now() - LastByteTime), key)) {
    Queue(key);
  }
}

// Milliseconds until the Escape wait of the sequence under way is over (0 once it is).
int EscapeWaitLeft() {
  const std::int64_t left = LastByteTime + posix::EscapeWaitMilliseconds - Now();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Whether the terminal has bytes, or has hung up, within timeout milliseconds (-1: no
// limit): 1 when it has, 0 when not, -1 when the question fails, with the last error set.
int AwaitBytes(int descriptor, int timeout) {
  for (;;) {
    pollfd waiting{descriptor, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, timeout);
    if (ready >= 0) {
      return ready > 0 ? 1 : 0;
    }
    if (errno != EINTR) {
      posix::SetLastErrorOfTerminalInput();
      return -1;
    }
  }
}

// Keys are read from a raw terminal: without it, bytes wait for the end of a line.
bool PrepareForKeys(const HandleRecord& record) {
  return posix::PrepareTerminal(record.descriptor, posix::TerminalUse::Keys, record.consoleMode);
}

// One read of what the terminal has, decoded into the queue: never more bytes than the
// queue has room for keys, since each byte ends at most one. False when the terminal
// fails or has gone.
bool ReadAndDecode(const HandleRecord& record) {
  constexpr Dword ReadSize = 512;
  std::uint8_t bytes[ReadSize];
  const Dword room = EventCapacity - Events.count;
  const ssize_t result =
      posix::ReadUninterrupted(record.descriptor, bytes, room < ReadSize ? room : ReadSize);
  if (result <= 0) {
    if (result < 0) {
      posix::SetLastErrorOfTerminalInput();
    } else {
      posix::SetLastError(ERROR_HANDLE_EOF);
    }
    return false;
  }
  LastByteTime = Now();
  KeyEventRecord key;
  for (ssize_t index = 0; index < result; ++index) {
    if (posix::DecodeByte(Decoder, bytes[index], key)) {
      Queue(key);
    }
  }
  return true;
}

// Decodes every byte that the terminal holds, as far as the queue has room, without
// waiting at all: a sequence not yet whole stays in the decoder, to be completed by a
// later look or ended by the Escape wait, never cut into keys.
bool TakeInWhatIsThere(const HandleRecord& record) {
  if (!PrepareForKeys(record)) {
    return false;
  }
  DecodeQuietSoFar();
  while (Events.count < EventCapacity) {
    const int ready = AwaitBytes(record.descriptor, 0);
    if (ready <= 0) {
      return ready == 0;
    }
    if (!ReadAndDecode(record)) {
      return false;
    }
  }
  return true;
}

// Decodes what the terminal has into the queue. A sequence under way is waited for
// until the Escape wait is over, no longer; with untilOne, an empty queue is waited
// for until a key comes. False when the terminal fails or has gone.
bool CollectEvents(const HandleRecord& record, bool untilOne) {
  if (!PrepareForKeys(record)) {
    return false;
  }
  for (;;) {
    DecodeQuietSoFar();
    if (Events.count > 0) {
      return true;
    }
    const bool inSequence = posix::IsInSequence(Decoder);
    const int ready = AwaitBytes(record.descriptor, inSequence ? EscapeWaitLeft()
                                                    : untilOne ? -1
                                                               : 0);
    if (ready < 0) {
      return false;
    }
    if (ready == 0) {
      if (!inSequence && !untilOne) {
        return true;
      }
      continue;
    }
    if (!ReadAndDecode(record)) {
      return false;
    }
  }
}

// Signalled while keys are decoded and not taken, while the terminal has bytes (or has
// hung up: the look that follows finds out), and once the Escape wait of a sequence
// under way is over, when a look would end it.
Dword WaitForInput(const HandleRecord& record, Dword milliseconds) {
  if (!PrepareForKeys(record)) {
    return WAIT_FAILED;
  }
  const std::int64_t start = Now();
  for (;;) {
    if (Events.count > 0) {
      return WAIT_OBJECT_0;
    }
    int timeout = -1;
    if (milliseconds != INFINITE) {
      const std::int64_t left = start + milliseconds - Now();
      timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    if (posix::IsInSequence(Decoder)) {
      const int escapeLeft = EscapeWaitLeft();
      if (escapeLeft == 0) {
        return WAIT_OBJECT_0;
      }
      timeout = timeout < 0 || escapeLeft < timeout ? escapeLeft : timeout;
    }
    const int ready = AwaitBytes(record.descriptor, timeout);
    if (ready != 0) {
      return ready > 0 ? WAIT_OBJECT_0 : WAIT_FAILED;
    }
    if (milliseconds != INFINITE && Now() - start >= milliseconds) {
      return WAIT_TIMEOUT;
    }
  }
}

Dword CopyEvents(InputRecord* records, Dword length) {
  const Dword copied = length < Events.count ? length : Events.count;
  for (Dword index = 0; index < copied; ++index) {
    records[index] = Events.records[(Events.first + index) % EventCapacity];
  }
  return copied;
}

void RemoveEvents(Dword count) {
  Events.first = (Events.first + count) % EventCapacity;
  Events.count -= count;
}

}  // namespace

Bool SetConsoleMode(Handle console, Dword mode) {
  HandleRecord* record = posix::ConsoleRecordOf(console);
  if (record == nullptr) {
    return 0;
  }
  record->consoleMode = mode;
  posix::FollowConsoleMode(record->descriptor, mode);
  return 1;
}

// Line input: the terminal's line with CR LF, at most count bytes of it, the rest
// kept for the next read. Without line input: raw bytes, at least one, as many as
// are there up to count.
Bool ReadConsoleA(Handle input, void* buffer, Dword count, Dword* read, void*) {
  Dword done = 0;
  const HandleRecord* record = posix::ConsoleRecordOf(input);
  bool succeeded = record != nullptr;
  if (succeeded && count > 0) {
    if (Line.start == Line.end && (record->consoleMode & ENABLE_LINE_INPUT) != 0) {
      succeeded = ReadLine(*record);
    }
    if (Line.start < Line.end) {
      done = TakePendingLine(buffer, count);
    } else if (succeeded && (record->consoleMode & ENABLE_LINE_INPUT) == 0) {
      succeeded =
          posix::PrepareTerminal(record->descriptor, posix::TerminalUse::Keys, record->consoleMode);
      const ssize_t result =
          succeeded ? posix::ReadUninterrupted(record->descriptor, buffer, count) : -1;
      if (succeeded && result < 0) {
        posix::SetLastErrorOfTerminalInput();
        succeeded = false;
      }
      done = result > 0 ? static_cast<Dword>(result) : 0;
    }
  }
  if (read != nullptr) {
    *read = done;
  }
  return succeeded ? 1 : 0;
}

// Does not wait for a key; only for the rest of a sequence that has begun.
Bool PeekConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read) {
  *read = 0;
  const HandleRecord* record = posix::ConsoleRecordOf(input);
  if (record == nullptr || !CollectEvents(*record, false)) {
    return 0;
  }
  *read = CopyEvents(records, length);
  return 1;
}

// Waits, as the console does, until there is at least one key.
Bool ReadConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read) {
  *read = 0;
  const HandleRecord* record = posix::ConsoleRecordOf(input);
  if (record == nullptr || (length > 0 && !CollectEvents(*record, true))) {
    return 0;
  }
  *read = CopyEvents(records, length);
  RemoveEvents(*read);
  return 1;
}

// Drops the keys decoded and not taken, the rest of a line, and what the terminal
// holds; a sequence under way when this happens ends without a key.
Bool FlushConsoleInputBuffer(Handle input) {
  const HandleRecord* record = posix::ConsoleRecordOf(input);
  if (record == nullptr) {
    return 0;
  }
  Events.first = Events.count = 0;
  Line.start = Line.end = 0;
  posix::SilenceSequence(Decoder);
  if (::tcflush(record->descriptor, TCIFLUSH) != 0) {
    posix::SetLastErrorOfTerminalInput();
    return 0;
  }
  return 1;
}

// Takes in what the terminal holds, without waiting for a key or for the rest of a
// sequence.
Bool GetNumberOfConsoleInputEvents(Handle input, Dword* count) {
  *count = 0;
  const HandleRecord* record = posix::ConsoleRecordOf(input);
  if (record == nullptr || !TakeInWhatIsThere(*record)) {
    return 0;
  }
  *count = Events.count;
  return 1;
}

// A terminal is waited on for its input; any other handle is signalled at once, as a
// file is on Windows.
Dword WaitForSingleObject(Handle object, Dword milliseconds) {
  HandleRecord* record = posix::RecordOf(object);
  if (record == nullptr) {
    posix::SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return posix::IsTerminal(*record) ? WaitForInput(*record, milliseconds) : WAIT_OBJECT_0;
}

}  // namespace platform
