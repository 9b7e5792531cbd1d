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

// Decoded keys waiting to be taken, oldest first.
constexpr Dword EventCapacity = 64;

struct EventQueue {
  InputRecord records[EventCapacity];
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
    InputRecord& record = Events.records[Events.count++];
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

// Decodes what the terminal has into the queue. A sequence under way is waited for
// until the Escape wait is over, no longer; with untilOne, an empty queue is waited
// for until a key comes. False when the terminal fails or has gone.
bool CollectEvents(const HandleRecord& record, bool untilOne) {
  if (!posix::PrepareTerminal(record.descriptor, posix::TerminalUse::Keys, record.consoleMode)) {
    return false;
  }
  for (;;) {
    DecodeQuietSoFar();
    if (Events.count > 0) {
      return true;
    }
    int timeout = untilOne ? -1 : 0;
    if (posix::IsInSequence(Decoder)) {
      const std::int64_t left = LastByteTime + posix::EscapeWaitMilliseconds - Now();
      timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd waiting{record.descriptor, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, timeout);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready < 0) {
      posix::SetLastErrorOfTerminalInput();
      return false;
    }
    if (ready == 0) {
      if (!posix::IsInSequence(Decoder) && !untilOne) {
        return true;
      }
      continue;
    }
    // Never more bytes than the queue has room for keys: each byte ends at most one.
    std::uint8_t bytes[EventCapacity];
    const ssize_t result =
        posix::ReadUninterrupted(record.descriptor, bytes, EventCapacity - Events.count);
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
  }
}

Dword CopyEvents(InputRecord* records, Dword length) {
  const Dword copied = length < Events.count ? length : Events.count;
  for (Dword index = 0; index < copied; ++index) {
    records[index] = Events.records[index];
  }
  return copied;
}

void RemoveEvents(Dword count) {
  for (Dword index = count; index < Events.count; ++index) {
    Events.records[index - count] = Events.records[index];
  }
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
  Events.count = 0;
  Line.start = Line.end = 0;
  posix::SilenceSequence(Decoder);
  if (::tcflush(record->descriptor, TCIFLUSH) != 0) {
    posix::SetLastErrorOfTerminalInput();
    return 0;
  }
  return 1;
}

}  // namespace platform
