// Message boxes on the controlling terminal: the box is drawn on /dev/tty, whatever the
// standard streams are, and answered there, Enter for OK, y or n for Yes and No. It is
// modal: nothing else is read from the terminal until it is answered, and the
// terminal's settings and screen are put back before the answer is returned. A process
// without a controlling terminal has nowhere to show a box and fails at once.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/errors.hpp"
#include "platform/posix/message_box_drawing.hpp"
#include "platform/posix/terminal.hpp"

namespace platform {
namespace {

using posix::BoxButtons;

constexpr char ControllingTerminal[] = "/dev/tty";
constexpr std::uint32_t ButtonsMask = 0x0F;
constexpr std::uint32_t IconMask = 0xF0;
constexpr posix::TerminalSize UsualSize{80, 24};

constexpr int Escape = 0x1B;
// After an Escape, how long a following byte still belongs to the same key.
constexpr int EscapeWaitMilliseconds = 50;
// The bytes that end a control sequence.
constexpr int FirstFinalByte = 0x40;
constexpr int LastFinalByte = 0x7E;

struct AnswerKey {
  BoxButtons buttons;
  int key;
  std::int32_t answer;
};

constexpr AnswerKey AnswerKeys[] = {
    {BoxButtons::Ok, '\r', IDOK},    {BoxButtons::Ok, '\n', IDOK},
    {BoxButtons::YesNo, 'y', IDYES}, {BoxButtons::YesNo, 'Y', IDYES},
    {BoxButtons::YesNo, 'n', IDNO},  {BoxButtons::YesNo, 'N', IDNO},
};

// The answer that the key gives in a box with these buttons, or 0 for none.
std::int32_t AnswerOf(int key, BoxButtons buttons) {
  for (const AnswerKey& entry : AnswerKeys) {
    if (entry.buttons == buttons && entry.key == key) {
      return entry.answer;
    }
  }
  return 0;
}

posix::TerminalSize SizeOf(int terminal) {
  winsize size{};
  if (::ioctl(terminal, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0) {
    return {size.ws_col, size.ws_row};
  }
  return UsualSize;
}

// One byte from the terminal, or -1 when it failed (errno set) or ended (errno 0).
int ReadByte(int terminal) {
  while (true) {
    unsigned char byte = 0;
    const ssize_t result = ::read(terminal, &byte, 1);
    if (result == 1) {
      return byte;
    }
    if (result < 0 && errno == EINTR) {
      continue;
    }
    if (result == 0) {
      errno = 0;
    }
    return -1;
  }
}

bool ByteFollowsSoon(int terminal) {
  pollfd waiting{terminal, POLLIN, 0};
  int result;
  do {
    result = ::poll(&waiting, 1, EscapeWaitMilliseconds);
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

// Reads keys until one of them answers the box: that answer, or 0 when the terminal
// fails or ends. A key sent as an escape sequence (an arrow, a function key, Alt with
// a key) is passed over whole, so that none of its bytes is taken for an answer.
std::int32_t AwaitAnswer(int terminal, BoxButtons buttons) {
  while (true) {
    const int byte = ReadByte(terminal);
    if (byte < 0) {
      return 0;
    }
    if (byte != Escape) {
      const std::int32_t answer = AnswerOf(byte, buttons);
      if (answer != 0) {
        return answer;
      }
      continue;
    }
    if (!ByteFollowsSoon(terminal)) {
      continue;  // Escape alone
    }
    const int next = ReadByte(terminal);
    int last = next;
    if (next == '[') {
      do {
        last = ReadByte(terminal);
      } while (last >= 0 && (last < FirstFinalByte || last > LastFinalByte));
    } else if (next == 'O') {
      last = ReadByte(terminal);
    }
    if (last < 0) {
      return 0;
    }
  }
}

// Draws the box of content (a BoxContent) again, as the terminal is now.
void DrawAgain(int terminal, const void* content) {
  posix::DrawMessageBox(terminal, SizeOf(terminal),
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
  termios modal = saved;
  modal.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  modal.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  modal.c_cc[VMIN] = 1;
  modal.c_cc[VTIME] = 0;
  const posix::BoxContent content{text, caption, buttons, (type & IconMask) == MB_ICONQUESTION};
  // A process ended or stopped while the box is shown leaves the terminal as it was.
  const posix::TerminalOverlay overlay{terminal,  saved,   modal, posix::RemoveMessageBox,
                                       DrawAgain, &content};
  posix::BeginOverlay(&overlay);
  // TCSAFLUSH: keys typed before the box was shown do not answer it.
  ::tcsetattr(terminal, TCSAFLUSH, &modal);

  std::int32_t answer = 0;
  if (posix::DrawMessageBox(terminal, SizeOf(terminal), content)) {
    answer = AwaitAnswer(terminal, buttons);
    if (answer == 0) {
      SetErrorOfEndedTerminal();
    }
  }
  posix::RemoveMessageBox(terminal);
  ::tcsetattr(terminal, TCSADRAIN, &saved);
  posix::EndOverlay();
  ::close(terminal);
  return answer;
}

}  // namespace platform
