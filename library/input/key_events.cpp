// Key presses from the console's input event queue, or bytes of redirected input.
#include "library/internal.hpp"
#include "library/library.hpp"

namespace {

// The events that PollKey is looking at, taken from the queue a few at a time; nothing
// in them matters after the call.
constexpr platform::Dword EventsPerRead = 16;
constinit platform::InputRecord InputEvents[EventsPerRead]{};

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

bool IsKeyPress(const platform::InputRecord& event) {
  return event.EventType == platform::KEY_EVENT && (event.Event.KeyEvent.bKeyDown & 1) != 0 &&
         !IsIgnored(event.Event.KeyEvent.wVirtualKeyCode);
}

KeyPress KeyPressOf(const platform::KeyEventRecord& event) {
  return TranslateKey({static_cast<std::uint8_t>(event.uChar.AsciiChar),
                       static_cast<std::uint8_t>(event.wVirtualScanCode), event.wVirtualKeyCode,
                       event.dwControlKeyState});
}

// Removes the pending events that the look counted, and no more: an event that came
// after the look stays for the next poll. Of those removed, the first key press is the
// poll's key. Each read asks for no more than is left of the count, so none waits.
KeyPoll TakeCountedEvents(platform::Handle input, platform::Dword pending) {
  KeyPoll poll{false, {}};
  while (pending > 0) {
    const platform::Dword asked = pending < EventsPerRead ? pending : EventsPerRead;
    platform::Dword taken = 0;
    const bool read = platform::ReadConsoleInputA(input, InputEvents, asked, &taken) != 0;
    ConsoleState.inputEnded = !read;
    if (!read || taken == 0) {
      break;
    }
    pending -= taken;
    for (platform::Dword index = 0; index < taken && !poll.available; ++index) {
      if (IsKeyPress(InputEvents[index])) {
        poll = {true, KeyPressOf(InputEvents[index].Event.KeyEvent)};
      }
    }
  }
  return poll;
}

// The queue is looked at with the console's modes off. What was pending at the look
// goes, key press or not, so that keys typed ahead and held-key repeats do not pile
// up. A count or a read that fails is a console that can give no more (a terminal
// that has hung up, say): the end of the input.
KeyPoll PollConsole() {
  KeyPoll poll{false, {}};
  WithInputModesOff([&poll](platform::Handle input) {
    platform::Dword pending = 0;
    const bool counted = platform::GetNumberOfConsoleInputEvents(input, &pending) != 0;
    ConsoleState.inputEnded = !counted;
    if (counted) {
      poll = TakeCountedEvents(input, pending);
    }
  });
  return poll;
}

// The next byte, if one is there, is a key press with that character and nothing else.
KeyPoll PollRedirected() {
  if (RedirectedInput.next == RedirectedInput.end && !FillRedirectedInput(false)) {
    return {false, {}};
  }
  ConsoleState.inputEnded = false;
  const char byte = RedirectedInput.bytes[RedirectedInput.next++];
  return {true, {static_cast<std::uint8_t>(byte), 0, 0, 0}};
}

}  // namespace

KeyPoll PollKey() {
  FlushOutput();
  EnsureConsoleInput();
  return ConsoleState.inputIsConsole ? PollConsole() : PollRedirected();
}

void DiscardKeys() {
  EnsureConsole();
  DropConsoleLinesAhead();
  platform::FlushConsoleInputBuffer(ConsoleState.inputHandle);
}
