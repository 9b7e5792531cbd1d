// Message boxes on the controlling terminal: the box is drawn on /dev/tty, whatever the
// standard streams are, and answered there, Enter for OK, y or n for Yes and No. It is
// modal: nothing else is read from the terminal until it is answered, and the
// terminal's settings and screen are put back before the answer is returned. A process
// without a controlling terminal has nowhere to show a box and fails at once.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/console_input.hpp"
#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/errors.hpp"
#include "platform/posix/handles.hpp"
#include "platform/posix/key_decoder.hpp"
#include "platform/posix/message_box_drawing.hpp"
#include "platform/posix/screen.hpp"
#include "platform/posix/terminal.hpp"

namespace cotter::platform {
namespace {

using posix::BoxButtons;

constexpr char ControllingTerminal[] = "/dev/tty";
constexpr std::uint32_t ButtonsMask = 0x0F;
constexpr std::uint32_t IconMask = 0xF0;

struct AnswerKey {
  BoxButtons buttons;
  char key;
  std::int32_t answer;
};

constexpr AnswerKey AnswerKeys[] = {
    {BoxButtons::Ok, '\r', IDOK},    {BoxButtons::Ok, '\n', IDOK},
    {BoxButtons::YesNo, 'y', IDYES}, {BoxButtons::YesNo, 'Y', IDYES},
    {BoxButtons::YesNo, 'n', IDNO},  {BoxButtons::YesNo, 'N', IDNO},
};

// The answer that the key gives in a box with these buttons, or 0 for none. A key
// with Alt answers nothing, nor does one without a character (an arrow, a function key).
std::int32_t AnswerOf(const KeyEventRecord& key, BoxButtons buttons) {
  if ((key.dwControlKeyState & LEFT_ALT_PRESSED) != 0) {
    return 0;
  }
  for (const AnswerKey& entry : AnswerKeys) {
    if (entry.buttons == buttons && entry.key == key.uChar.AsciiChar) {
      return entry.answer;
    }
  }
  return 0;
}

bool ByteFollowsSoon(int terminal) {
  pollfd waiting{terminal, POLLIN, 0};
  int result;
  do {
    result = ::poll(&waiting, 1, posix::EscapeWaitMilliseconds);
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

// The next key typed, decoded as the console's keys are, so that no byte of a key sent
// as a sequence is taken for a key of its own. False when the terminal failed (errno
// set) or ended (errno 0).
bool ReadKey(int terminal, posix::KeyDecoder& decoder, KeyEventRecord& key) {
  while (true) {
    if (posix::IsInSequence(decoder) && !ByteFollowsSoon(terminal)) {
      if (posix::DecodeQuiet(decoder, posix::EscapeWaitMilliseconds, key)) {
        return true;
      }
      continue;
    }
    std::uint8_t byte = 0;
    const ssize_t result = posix::ReadUninterrupted(terminal, &byte, 1);
    if (result != 1) {
      if (result == 0) {
        errno = 0;
      }
      return false;
    }
    if (posix::DecodeByte(decoder, byte, key)) {
      return true;
    }
  }
}

// Reads keys until one of them answers the box: that answer, or 0 when the terminal
// fails or ends.
std::int32_t AwaitAnswer(int terminal, BoxButtons buttons) {
  posix::KeyDecoder decoder = posix::IdleKeyDecoder;
  KeyEventRecord key;
  while (ReadKey(terminal, decoder, key)) {
    const std::int32_t answer = AnswerOf(key, buttons);
    if (answer != 0) {
      return answer;
    }
  }
  return 0;
}

// Draws the box of content (a BoxContent) again, as the terminal is now.
void DrawAgain(int terminal, const void* content) {
  posix::DrawMessageBox(terminal, posix::SizeOfTerminal(terminal),
                        *static_cast<const posix::BoxContent*>(content));
}

void SetErrorOfEndedTerminal() {
  posix::SetLastError(errno == 0 ? ERROR_HANDLE_EOF : posix::ErrorCodeOf(errno));
}

}  // namespace

std::int32_t MessageBoxA(Handle, const char* text, const char* caption, std::uint32_t type) {
  const std::uint32_t buttonSet = type & ButtonsMask;
  if (buttonSet != MB_OK && buttonSet != MB_YESNO) {
    posix::SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  const BoxButtons buttons = buttonSet == MB_OK ? BoxButtons::Ok : BoxButtons::YesNo;
  posix::DrawHeldCells();
  posix::HoldStandardNumbers();
  const int terminal = ::open(ControllingTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) {
    posix::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  termios saved{};
  if (::tcgetattr(terminal, &saved) != 0) {
    ::close(terminal);
    posix::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Keys arrive one by one, unechoed, and Ctrl+C or Ctrl+Z are keys like the others:
  // the box is answered, not interrupted.
  const termios modal = posix::RawSettings(saved, false);
  const posix::BoxContent content{text, caption, buttons, (type & IconMask) == MB_ICONQUESTION};
  // A process ended or stopped while the box is shown leaves the terminal as it was.
  const posix::TerminalOverlay overlay{terminal,  saved,   modal, posix::RemoveMessageBox,
                                       DrawAgain, &content};
  posix::BeginOverlay(&overlay);
  // Keys typed before the box was shown do not answer it: typed for the console, they
  // stay the console's, and on another terminal they are dropped.
  ::tcsetattr(terminal, TCSANOW, &modal);
  if (!posix::SetAsideConsoleInput(terminal, (saved.c_lflag & ECHO) != 0, saved.c_iflag)) {
    ::tcflush(terminal, TCIFLUSH);
  }

  std::int32_t answer = 0;
  if (posix::DrawMessageBox(terminal, posix::SizeOfTerminal(terminal), content)) {
    answer = AwaitAnswer(terminal, buttons);
    if (answer == 0) {
      SetErrorOfEndedTerminal();
    }
  }
  // Keys typed after the answer are the console's, before the settings from before the
  // box would take them for one line.
  posix::SetAsideConsoleInput(terminal, false);
  posix::EndOverlay();
  ::close(terminal);
  return answer;
}

}  // namespace cotter::platform
