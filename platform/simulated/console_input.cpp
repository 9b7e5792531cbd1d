// Console input: the input mode, typed lines for ReadConsoleA and input events for the
// event calls.
#include <algorithm>
#include <deque>

#include "platform/simulated/process.hpp"
#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {
namespace {

// An event held back until the nth call of one operation; calls of other operations don't count.
struct LaterEvent {
  platform::InputRecord event;
  Operation operation;
  int callsLeft;  // of the operation, this one included, until it arrives
};

struct TypedLine {
  std::string text;
  bool enter;  // false: the input ended after the text
};

// Typed lines and events are separate stores: ReadConsoleA takes from the lines, the event calls
// from the events, and neither feeds the other.
struct ConsoleInput {
  std::string pending;  // the rest of a line that a read has begun
  std::deque<TypedLine> lines;
  std::deque<platform::InputRecord> events;
  std::vector<LaterEvent> laterEvents;
  bool ended = false;  // the event calls fail
};

ConsoleInput& Input() {
  static ConsoleInput input;
  return input;
}

// Sets the last error when it refuses, so callers need only return their failure value. The input
// handle alone is not enough, as standard input may be redirected.
bool IsConsoleInput(platform::Handle handle) {
  if (handle == InputHandle && IsConsole(handle)) {
    return true;
  }
  SetLastError(platform::ERROR_INVALID_HANDLE);
  return false;
}

// Whether the event calls on handle may go ahead: on the console's input, before it
// has ended.
bool TakesEvents(platform::Handle handle) {
  // The handle is checked first, so a wrong handle reports ERROR_INVALID_HANDLE even after the
  // input has ended.
  if (!IsConsoleInput(handle)) {
    return false;
  }
  if (Input().ended) {
    SetLastError(platform::ERROR_HANDLE_EOF);
    return false;
  }
  return true;
}

}  // namespace

// Later events whose time has come join the queue, in the order they were queued.
void LetEventsArrive(Operation operation) {
  std::vector<LaterEvent>& later = Input().laterEvents;
  for (LaterEvent& waiting : later) {
    // The countdown runs only when the operation matches. An event queued with 2 for ReadConsoleA
    // stays waiting at the first such call and arrives at the second.
    if (waiting.operation == operation && --waiting.callsLeft == 0) {
      Input().events.push_back(waiting.event);
    }
  }
  // Removal waits until the loop is over, since erasing inside it would upset the iteration.
  std::erase_if(later, [](const LaterEvent& waiting) { return waiting.callsLeft == 0; });
}

// Also drops events still waiting to arrive and lifts the ended state. The input mode is kept in
// the process state and is not touched here.
void ResetConsoleInput() {
  Input() = ConsoleInput{};
}

void TypeLine(const std::string& text) {
  Input().lines.push_back({text, true});
}

void TypeUnfinishedLine(const std::string& text) {
  Input().lines.push_back({text, false});
}

// The rest of a begun line already carries its ending. With "b\r\n" pending and a finished line
// "c" behind it, the result is "b\r\nc\r\n". Nothing is consumed.
std::string PendingTypedInput() {
  std::string all = Input().pending;
  for (const TypedLine& line : Input().lines) {
    all += line.text + (line.enter ? "\r\n" : "");
  }
  return all;
}

void QueueEvent(const platform::InputRecord& event) {
  Input().events.push_back(event);
}

platform::InputRecord KeyEvent(platform::Word virtualKey, platform::Word scanCode, char character,
                               platform::Dword controlKeyState, bool down) {
  platform::InputRecord record{};
  record.EventType = platform::KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? 1 : 0;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.wVirtualScanCode = scanCode;
  record.Event.KeyEvent.uChar.AsciiChar = character;
  record.Event.KeyEvent.dwControlKeyState = controlKeyState;
  return record;
}

void QueueKey(platform::Word virtualKey, platform::Word scanCode, char character,
              platform::Dword controlKeyState) {
  QueueEvent(KeyEvent(virtualKey, scanCode, character, controlKeyState));
}

// nth counts from 1, which means the next call of the operation.
void QueueEventAtCall(const platform::InputRecord& event, Operation operation, int nth) {
  Input().laterEvents.push_back({event, operation, nth});
}

std::size_t PendingEventCount() {
  return Input().events.size();
}

// Events already queued stay in the queue but can't be reached. ReadConsoleA and
// FlushConsoleInputBuffer don't look at this flag and go on working.
void EndConsoleInput() {
  Input().ended = true;
}

platform::Dword ConsoleInputMode() {
  return Process().inputMode;
}

void SetConsoleInputMode(platform::Dword mode) {
  Process().inputMode = mode;
}

}  // namespace cotter::platform::simulated

namespace cotter::platform {

using simulated::Operation;

// The attempt is recorded even when the handle has no console mode and the call fails.
Bool SetConsoleMode(Handle console, Dword mode) {
  simulated::Record({Operation::SetConsoleMode, console, {mode}, {}});
  Dword* current = simulated::ConsoleModeOf(console);
  if (current == nullptr) {
    simulated::SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  *current = mode;
  return 1;
}

// Never blocks: with nothing typed it succeeds with 0 bytes read, which is also what an empty
// unfinished line gives.
Bool ReadConsoleA(Handle input, void* buffer, Dword count, Dword* read, void*) {
  simulated::Record({Operation::ReadConsoleA, input, {count}, {}});
  *read = 0;
  if (!simulated::IsConsoleInput(input)) {
    return 0;
  }
  simulated::ConsoleInput& console = simulated::Input();
  const bool lineMode = (simulated::Process().inputMode & ENABLE_LINE_INPUT) != 0;
  // A new line is begun only when the last one is used up, so one read never spans two lines. In
  // line mode "abc" read with count 2 gives "ab", and the next read, given room, gives "c\r\n".
  if (console.pending.empty() && !console.lines.empty()) {
    const simulated::TypedLine& line = console.lines.front();
    // The ending is fixed here, when the line is begun; changing the mode midway through the line
    // doesn't alter it. The text must be copied before pop_front destroys the line.
    console.pending = line.text + (!line.enter ? "" : lineMode ? "\r\n" : "\r");
    console.lines.pop_front();
  }
  // In line mode a read takes what it may of the line; key by key, one character.
  const std::size_t taken =
      std::min<std::size_t>(lineMode ? count : std::min<Dword>(count, 1), console.pending.size());
  console.pending.copy(static_cast<char*>(buffer), taken);
  console.pending.erase(0, taken);
  *read = static_cast<Dword>(taken);
  return 1;
}

// Copies from the front of the queue and removes nothing, so a repeated peek sees the same events.
// An empty queue succeeds with 0 records.
Bool PeekConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read) {
  simulated::Record({Operation::PeekConsoleInputA, input, {length}, {}});
  *read = 0;
  if (!simulated::TakesEvents(input)) {
    return 0;
  }
  const std::deque<InputRecord>& events = simulated::Input().events;
  const std::size_t taken = std::min<std::size_t>(length, events.size());
  std::copy_n(events.begin(), taken, records);
  *read = static_cast<Dword>(taken);
  return 1;
}

// Like the peek, but the events copied are removed. It returns at once with 0 records when the
// queue is empty, without waiting for one.
Bool ReadConsoleInputA(Handle input, InputRecord* records, Dword length, Dword* read) {
  simulated::Record({Operation::ReadConsoleInputA, input, {length}, {}});
  *read = 0;
  if (!simulated::TakesEvents(input)) {
    return 0;
  }
  std::deque<InputRecord>& events = simulated::Input().events;
  const std::size_t taken = std::min<std::size_t>(length, events.size());
  std::copy_n(events.begin(), taken, records);
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(taken));
  *read = static_cast<Dword>(taken);
  return 1;
}

// Drops typed lines as well as events. An event due at this very call has already joined the queue
// in Record and is dropped too; those due later still arrive.
Bool FlushConsoleInputBuffer(Handle input) {
  simulated::Record({Operation::FlushConsoleInputBuffer, input, {}, {}});
  if (!simulated::IsConsoleInput(input)) {
    return 0;
  }
  simulated::ConsoleInput& console = simulated::Input();
  console.pending.clear();
  console.lines.clear();
  console.events.clear();
  return 1;
}

Bool GetNumberOfConsoleInputEvents(Handle input, Dword* count) {
  simulated::Record({Operation::GetNumberOfConsoleInputEvents, input, {}, {}});
  *count = 0;
  if (!simulated::TakesEvents(input)) {
    return 0;
  }
  *count = static_cast<Dword>(simulated::Input().events.size());
  return 1;
}

// Doesn't wait: the timeout is only recorded, and an empty queue gives WAIT_TIMEOUT at once. Typed
// lines don't count as a signal, but an event due at this call does.
Dword WaitForSingleObject(Handle object, Dword milliseconds) {
  simulated::Record({Operation::WaitForSingleObject, object, {milliseconds}, {}});
  if (!simulated::TakesEvents(object)) {
    return WAIT_FAILED;
  }
  return simulated::Input().events.empty() ? WAIT_TIMEOUT : WAIT_OBJECT_0;
}

}  // namespace cotter::platform
