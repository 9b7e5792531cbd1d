// Key presses from the console's input event queue, or bytes of redirected input.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

// The event that PollKey is looking at; nothing in it matters after the call.
constinit platform::InputRecord InputEvent{};

// Keys that only change other keys, never returned on their own.
constexpr platform::Word IgnoredKeys[] = {platform::VK_SHIFT,   platform::VK_CONTROL,
                                          platform::VK_MENU,    platform::VK_CAPITAL,
                                          platform::VK_NUMLOCK, platform::VK_SCROLL};

bool IsIgnored(platform::Word virtualKeyCode) {
  for (const platform::Word ignored : IgnoredKeys) {
    if (virtualKeyCode == ignored) {
      return true;
    }
  }
  return false;
}

// Takes events until a key press or the queue's end. A failed peek or read counts
// as an empty queue; a failed peek is the end of the console's input besides (a
// terminal that has hung up, say).
KeyPoll TakeKeyPress(platform::Handle input) {
  for (;;) {
    platform::Dword count = 0;
    if (platform::PeekConsoleInputA(input, &InputEvent, 1, &count) == 0) {
      ConsoleState.inputEnded = true;
      return {false, {}};
    }
    if (count == 0) {
      return {false, {}};
    }
    count = 0;
    if (platform::ReadConsoleInputA(input, &InputEvent, 1, &count) == 0 || count == 0) {
      return {false, {}};
    }
    if (InputEvent.EventType != platform::KEY_EVENT) {
      continue;
    }
    const platform::KeyEventRecord& event = InputEvent.Event.KeyEvent;
    if ((event.bKeyDown & 1) == 0 || IsIgnored(event.wVirtualKeyCode)) {
      continue;
    }
    const KeyPress key{static_cast<std::uint8_t>(event.uChar.AsciiChar),
                       static_cast<std::uint8_t>(event.wVirtualScanCode), event.wVirtualKeyCode,
                       event.dwControlKeyState};
    return {true, TranslateKey(key)};
  }
}

// The queue is looked at with the console's modes off, and whatever the look finds
// or not, everything still pending is dropped afterwards.
KeyPoll PollConsole() {
  KeyPoll poll{};
  WithInputModesOff([&poll](platform::Handle input) { poll = TakeKeyPress(input); });
  DiscardKeys();
  return poll;
}

// The next byte, if one is there, is a key press with that character and nothing else.
KeyPoll PollRedirected() {
  if (RedirectedInput.next == RedirectedInput.end && !FillRedirectedInput(false)) {
    ConsoleState.inputEnded = RedirectedInput.ended;
    return {false, {}};
  }
  const char byte = RedirectedInput.bytes[RedirectedInput.next++];
  return {true, {static_cast<std::uint8_t>(byte), 0, 0, 0}};
}

}  // namespace

KeyPoll PollKey() {
  EnsureConsole();
  return ConsoleState.inputIsConsole ? PollConsole() : PollRedirected();
}

void DiscardKeys() {
  EnsureConsole();
  platform::FlushConsoleInputBuffer(ConsoleState.inputHandle);
}
