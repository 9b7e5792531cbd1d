// Console input on a terminal: lines read with the terminal's own editing, raw bytes,
// and key events decoded from what the terminal sends.
#include <poll.h>
#include <termios.h>
#include <time.h>

#include <cerrno>

#include "platform/posix/console_input.hpp"
#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/errors.hpp"
#include "platform/posix/handles.hpp"
#include "platform/posix/key_decoder.hpp"
#include "platform/posix/line_end_translation.hpp"
#include "platform/posix/screen.hpp"
#include "platform/posix/terminal.hpp"
#include "platform/posix/typed_lines.hpp"

namespace cotter::platform {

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

// Bytes that the terminal gave while it was raw and that no read has taken yet, oldest
// first, each with whether it has been shown: typed ahead of a line read, or left after
// the end of a line that a read took. The next line read or key read takes them before
// anything the terminal has. Room for what the terminal's own input buffer holds.
constexpr Dword TypedCapacity = 4096;

struct TypedAheadBytes {
  std::uint8_t bytes[TypedCapacity];
  bool shown[TypedCapacity];
  Dword start;
  Dword end;
};

constinit TypedAheadBytes TypedAhead{};

bool HasTypedAhead() {
  return TypedAhead.start < TypedAhead.end;
}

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
bool KeepLine(Dword length) {
  Line.start = 0;
  Line.end = length;
  return true;
}

// Reads what the terminal has now, without waiting, to the end of the room for it: the
// bytes to set aside. The count, or -1 when the terminal fails, with the last error set.
ssize_t ReadWhatIsThere(int descriptor, std::uint8_t* bytes, Dword room) {
  Dword count = 0;
  while (count < room) {
    pollfd waiting{descriptor, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, 0);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0 || (waiting.revents & POLLIN) == 0) {
      break;
    }
    const ssize_t result = posix::ReadUninterrupted(descriptor, bytes + count, room - count);
    if (result < 0) {
      posix::SetLastErrorOfTerminalInput();
      return -1;
    }
    if (result == 0) {
      break;
    }
    count += static_cast<Dword>(result);
  }
  return static_cast<ssize_t>(count);
}

// Takes what the terminal has into TypedAhead, after what is there already; inputFlags
// are those under which the terminal took it in, whose changes of line ends are undone.
void SetAside(int descriptor, bool shown, tcflag_t inputFlags = 0) {
  if (TypedAhead.start > 0) {
    const Dword count = TypedAhead.end - TypedAhead.start;
    for (Dword index = 0; index < count; ++index) {
      TypedAhead.bytes[index] = TypedAhead.bytes[TypedAhead.start + index];
      TypedAhead.shown[index] = TypedAhead.shown[TypedAhead.start + index];
    }
    TypedAhead.start = 0;
    TypedAhead.end = count;
  }
  const ssize_t read = ReadWhatIsThere(descriptor, TypedAhead.bytes + TypedAhead.end,
                                       TypedCapacity - TypedAhead.end);
  for (ssize_t index = 0; index < read; ++index) {
    TypedAhead.bytes[TypedAhead.end] =
        posix::ByteAsTyped(inputFlags, TypedAhead.bytes[TypedAhead.end]);
    TypedAhead.shown[TypedAhead.end++] = shown;
  }
}

// What the line mode shows of a line as it is taken: written here for the bytes that
// came while the terminal was raw, which it did not show, and only followed in the
// model of the screen for those that the terminal showed itself.
class TypedEcho {
 public:
  explicit TypedEcho(int descriptor) : descriptor_(descriptor) {}
  ~TypedEcho() { Flush(); }
  TypedEcho(const TypedEcho&) = delete;
  TypedEcho& operator=(const TypedEcho&) = delete;

  void Add(const posix::TypedByte& byte, bool shownAlready) {
    if (shownAlready != shownAlready_ || length_ + sizeof byte.shown > sizeof bytes_) {
      Flush();
      shownAlready_ = shownAlready;
    }
    for (std::uint32_t index = 0; index < byte.shownLength; ++index) {
      bytes_[length_++] = byte.shown[index];
    }
  }

  void Flush() {
    Dword written = length_;
    if (length_ > 0 && !shownAlready_) {
      posix::WriteAll(descriptor_, bytes_, length_, &written);
    }
    posix::TrackOutput(descriptor_, bytes_, written);
    length_ = 0;
  }

 private:
  int descriptor_;
  bool shownAlready_ = false;
  char bytes_[256] = {};
  Dword length_ = 0;
};

enum class TypedLine : std::uint8_t { Ended, InputEnded, GoesOn };

// Takes typed-ahead bytes into the line at Line.bytes, whose first length bytes are
// there already, up to and including the first line end, as the terminal's line mode
// would have taken them, and shows what of them has not been shown. Stops when the line
// has no more room.
TypedLine TakeTypedAhead(const HandleRecord& record, Dword& length) {
  const posix::LineRules rules = posix::LineRulesOf(posix::TerminalSettingsFound());
  const bool echo = posix::TerminalEchoes(record.consoleMode);
  TypedEcho shown(record.descriptor);
  while (HasTypedAhead() && length < TerminalLineCapacity) {
    const Dword at = TypedAhead.start++;
    const posix::TypedByte byte = posix::TakeTypedByte(rules, TypedAhead.bytes[at], length);
    if (echo) {
      shown.Add(byte, TypedAhead.shown[at]);
    }
    switch (byte.kind) {
      case posix::TypedByteKind::Append:
        Line.bytes[length++] = static_cast<char>(TypedAhead.bytes[at]);
        break;
      case posix::TypedByteKind::EraseLast:
        --length;
        break;
      case posix::TypedByteKind::Drop:
        break;
      case posix::TypedByteKind::LineEnd:
        return TypedLine::Ended;
      case posix::TypedByteKind::InputEnd:
        return TypedLine::InputEnded;
    }
  }
  return TypedLine::GoesOn;
}

// A line as the terminal's line mode gives it, from what was typed ahead and then from
// the terminal. Every line given out ends with CR LF, whatever the terminal gave: a
// reader that drops the rest of a long line looks for its LF. Each CR or LF ends one
// line wherever it comes in what a read of the terminal gives, and the bytes after it
// wait for the next read: a switch into line mode gives all that the terminal took in
// while raw as one run, its Enter keys as CR among the rest, and the terminal gives a
// line without its end at an end-of-file key in the middle of the line (the line goes
// on). A line that goes on for longer than the buffer holds is given out in pieces,
// and only its last ends with CR LF.
bool ReadLine(const HandleRecord& record) {
  if (posix::TerminalIsRaw(record.descriptor)) {
    SetAside(record.descriptor, false);
  }
  if (!posix::PrepareTerminal(record.descriptor, posix::TerminalUse::Lines, record.consoleMode)) {
    return false;
  }
  Dword length = 0;
  TypedLine taken = TakeTypedAhead(record, length);
  while (taken == TypedLine::GoesOn && length < TerminalLineCapacity) {
    // What the terminal gives now is shown as it is typed, by the terminal.
    const ssize_t result =
        posix::ReadUninterrupted(record.descriptor, TypedAhead.bytes, TypedCapacity);
    if (result < 0) {
      posix::SetLastErrorOfTerminalInput();
      return false;
    }
    if (result == 0) {
      taken = length > 0 ? TypedLine::Ended : TypedLine::InputEnded;  // the end of the input
      break;
    }
    TypedAhead.start = 0;
    TypedAhead.end = static_cast<Dword>(result);
    for (Dword index = 0; index < TypedAhead.end; ++index) {
      TypedAhead.shown[index] = true;
    }
    taken = TakeTypedAhead(record, length);
  }
  if (taken == TypedLine::GoesOn) {
    return KeepLine(length);  // the line goes on
  }
  if (taken == TypedLine::Ended) {
    Line.bytes[length++] = '\r';
    Line.bytes[length++] = '\n';
  }
  return KeepLine(length);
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

// Whether the input has bytes within timeout milliseconds, as AwaitBytes: those typed
// ahead count first.
int AwaitInput(int descriptor, int timeout) {
  return HasTypedAhead() ? 1 : AwaitBytes(descriptor, timeout);
}

// One read of at most count bytes of the input: of those typed ahead while there are
// any, then of the terminal, as ReadUninterrupted gives them.
ssize_t ReadInput(int descriptor, void* buffer, Dword count) {
  if (!HasTypedAhead()) {
    return posix::ReadUninterrupted(descriptor, buffer, count);
  }
  const Dword waiting = TypedAhead.end - TypedAhead.start;
  const Dword taken = count < waiting ? count : waiting;
  auto* target = static_cast<std::uint8_t*>(buffer);
  for (Dword index = 0; index < taken; ++index) {
    target[index] = TypedAhead.bytes[TypedAhead.start + index];
  }
  TypedAhead.start += taken;
  return static_cast<ssize_t>(taken);
}

// Keys are read from a raw terminal: without it, bytes wait for the end of a line. What
// the terminal took in before it was raw, under settings that change line ends (as a
// shell leaves it, as a line read sets it), is set aside as it was typed: an Enter
// typed during a sleep before the first key read is Enter, not the LF that it became.
// The terminal is asked only when it was set so; once raw, nothing more is done.
bool PrepareForKeys(const HandleRecord& record) {
  termios before{};
  if (!posix::PrepareTerminal(record.descriptor, posix::TerminalUse::Keys, record.consoleMode,
                              &before)) {
    return false;
  }
  if (posix::TranslatesLineEnds(before.c_iflag)) {
    SetAside(record.descriptor, (before.c_lflag & ECHO) != 0, before.c_iflag);
  }
  return true;
}

// One read of what the terminal has, decoded into the queue: never more bytes than the
// queue has room for keys, since each byte ends at most one. False when the terminal
// fails or has gone.
bool ReadAndDecode(const HandleRecord& record) {
  constexpr Dword ReadSize = 512;
  std::uint8_t bytes[ReadSize];
  const Dword room = EventCapacity - Events.count;
  const ssize_t result = ReadInput(record.descriptor, bytes, room < ReadSize ? room : ReadSize);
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

// Decodes every byte that the terminal holds, as far as the queue has room, waiting for
// nothing but the rest of a sequence under way, and for that only until the Escape wait
// is over: the key that the sequence makes, an Escape alone included, is a key of this
// look. Left for a later look, an Escape would come out together with the key typed
// after it, which that look would then drop with the rest of what it found.
bool TakeInWhatIsThere(const HandleRecord& record) {
  if (!PrepareForKeys(record)) {
    return false;
  }
  DecodeQuietSoFar();
  while (Events.count < EventCapacity) {
    const bool inSequence = posix::IsInSequence(Decoder);
    const int ready = AwaitInput(record.descriptor, inSequence ? EscapeWaitLeft() : 0);
    if (ready < 0) {
      return false;
    }
    if (ready == 0) {
      if (!inSequence) {
        return true;
      }
      DecodeQuietSoFar();
      continue;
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
    const int ready = AwaitInput(record.descriptor, inSequence ? EscapeWaitLeft()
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
    const int ready = AwaitInput(record.descriptor, timeout);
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

// Two descriptors of the controlling terminal: /dev/tty is a device of its own that
// stands for it, so only the terminal's session tells, which only the controlling
// terminal of a process gives it.
bool BothControllingTerminal(int first, int second) {
  const pid_t session = ::tcgetsid(first);
  return session != -1 && ::tcgetsid(second) == session;
}

}  // namespace

namespace posix {

bool SetAsideConsoleInput(int descriptor, bool shown, tcflag_t inputFlags) {
  HandleRecord& input = StandardRecord(0);
  if (!IsTerminal(input) || !BothControllingTerminal(input.descriptor, descriptor)) {
    return false;
  }
  SetAside(descriptor, shown, inputFlags);
  return true;
}

}  // namespace posix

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
      succeeded = PrepareForKeys(*record);
      const ssize_t result = succeeded ? ReadInput(record->descriptor, buffer, count) : -1;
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

// Drops the keys decoded and not taken, the rest of a line, what was typed ahead and
// what the terminal holds; a sequence under way when this happens ends without a key.
Bool FlushConsoleInputBuffer(Handle input) {
  const HandleRecord* record = posix::ConsoleRecordOf(input);
  if (record == nullptr) {
    return 0;
  }
  Events.first = Events.count = 0;
  Line.start = Line.end = 0;
  TypedAhead.start = TypedAhead.end = 0;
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

}  // namespace cotter::platform
