#include "platform/posix/terminal.hpp"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/descriptor_io.hpp"
#include "platform/posix/errors.hpp"
#include "platform/posix/screen.hpp"

namespace cotter::platform::posix {
namespace {

struct TerminalRecord {
  int descriptor;    // -1 until the layer first needs the terminal set up
  termios original;  // as the terminal was before that
  termios wanted;    // as the layer set it last
  TerminalUse use;
  Dword mode;
};

constinit TerminalRecord Terminal{-1, {}, {}, TerminalUse::Untouched, 0};

// What the signal handlers read: whether the terminal now differs from its original
// settings and colours because of the layer, and the colours to set again.
constinit volatile sig_atomic_t SettingsApplied = 0;
constinit volatile sig_atomic_t ColoursWanted = 0;
constinit volatile sig_atomic_t ColoursApplied = 0;
constinit int ColourDescriptor = -1;
constinit char ColourSequence[32]{};
constinit Dword ColourSequenceLength = 0;

constexpr char ColourReset[] = "\x1B[0m";

// The overlay shown, if any, and whether the terminal is now as it wants it.
constinit const TerminalOverlay* volatile Overlay = nullptr;
constinit volatile sig_atomic_t OverlayApplied = 0;

// Set once the terminal has been put back for the end of the process.
constinit volatile sig_atomic_t Released = 0;

// Set before the layer first changes the terminal, with the restorers installed: until
// then there is nothing to put back, and no handler of the layer's that could change it.
constinit volatile sig_atomic_t Changed = 0;

// Before each change away from the terminal's own settings, colours or screen.
void PrepareChange() {
  Changed = 1;
  InstallEndingHandlers();
  InstallStopHandlers();
}

bool SameSettings(const termios& first, const termios& second) {
  return first.c_iflag == second.c_iflag && first.c_oflag == second.c_oflag &&
         first.c_cflag == second.c_cflag && first.c_lflag == second.c_lflag &&
         first.c_cc[VMIN] == second.c_cc[VMIN] && first.c_cc[VTIME] == second.c_cc[VTIME];
}

void SetFlag(tcflag_t& flags, tcflag_t flag, bool on) {
  flags = on ? (flags | flag) : (flags & ~flag);
}

// The terminal's own settings, changed only where this kind of read needs it. Output
// flags are never touched: raw input must not change how output looks.
termios SettingsFor(const termios& original, TerminalUse use, Dword mode) {
  const bool signals = (mode & ENABLE_PROCESSED_INPUT) != 0;
  termios settings = original;
  switch (use) {
    case TerminalUse::Untouched:
      return settings;
    case TerminalUse::Lines:
      // Enter must end the line even when the terminal came to us raw.
      settings.c_lflag |= ICANON;
      settings.c_iflag |= ICRNL;
      SetFlag(settings.c_lflag, ECHO, TerminalEchoes(mode));
      SetFlag(settings.c_lflag, ISIG, signals);
      return settings;
    case TerminalUse::Keys:
      return RawSettings(original, signals);
  }
  return settings;
}

bool SetSettings(int descriptor, const termios& settings) {
  int result;
  do {
    result = ::tcsetattr(descriptor, TCSANOW, &settings);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool Apply(const termios& wanted) {
  const bool differs = !SameSettings(wanted, Terminal.original);
  const termios& current = SettingsApplied != 0 ? Terminal.wanted : Terminal.original;
  if (SameSettings(wanted, current)) {
    Terminal.wanted = wanted;
    return true;
  }
  if (differs) {
    PrepareChange();
  }
  // The handlers must know of a change before it is made, and of its end only after.
  Terminal.wanted = wanted;
  if (differs) {
    SettingsApplied = 1;
  }
  if (!SetSettings(Terminal.descriptor, wanted)) {
    SetLastErrorOfTerminalInput();
    return false;
  }
  if (!differs) {
    SettingsApplied = 0;
  }
  return true;
}

// Holds off, while it lives, the signals whose handlers change the terminal back and
// forth: a stop or a continuation in the middle of a change would undo it, or be
// undone by it. SIGTTOU too: a process in the background may put back what it changed
// without being stopped.
class TerminalChangesHeld {
 public:
  TerminalChangesHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTTOU);
    sigaddset(&held, SIGTSTP);
    sigaddset(&held, SIGCONT);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~TerminalChangesHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  TerminalChangesHeld(const TerminalChangesHeld&) = delete;
  TerminalChangesHeld& operator=(const TerminalChangesHeld&) = delete;

 private:
  sigset_t previous_;
};

// The overlay's screen and its settings from before it, if it has the terminal now.
void LeaveOverlay() {
  const TerminalOverlay* overlay = Overlay;
  if (OverlayApplied != 0 && overlay != nullptr) {
    overlay->leave(overlay->descriptor);
    SetSettings(overlay->descriptor, overlay->before);
    OverlayApplied = 0;
  }
}

// The terminal as the layer had set it, and the overlay shown then, after a stop.
void ReapplyAsSet() {
  // Only a process in the foreground may set the terminal; in the background the
  // next read stops it until it is brought back, and that read sets it up again.
  if (Terminal.descriptor >= 0 && ::tcgetpgrp(Terminal.descriptor) == ::getpgrp()) {
    if (!SameSettings(Terminal.wanted, Terminal.original)) {
      SettingsApplied = 1;
      SetSettings(Terminal.descriptor, Terminal.wanted);
    }
    if (ColoursWanted != 0 && ColoursApplied == 0) {
      ColoursApplied = 1;
      WriteWhole(ColourDescriptor, ColourSequence, ColourSequenceLength);
    }
  }
  const TerminalOverlay* overlay = Overlay;
  if (overlay != nullptr && OverlayApplied == 0 &&
      ::tcgetpgrp(overlay->descriptor) == ::getpgrp()) {
    OverlayApplied = 1;
    SetSettings(overlay->descriptor, overlay->during);
    overlay->draw(overlay->descriptor, overlay->context);
  }
}

}  // namespace

TerminalSize SizeOfTerminal(int descriptor) {
  winsize size{};
  if (::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    return {size.ws_col, size.ws_row};
  }
  return UsualTerminalSize;
}

termios RawSettings(const termios& settings, bool signals) {
  termios raw = settings;
  raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | BRKINT | INPCK | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  SetFlag(raw.c_lflag, ISIG, signals);
  return raw;
}

bool TerminalEchoes(Dword mode) {
  return (mode & ENABLE_ECHO_INPUT) != 0;
}

bool TerminalIsRaw(int descriptor) {
  if (descriptor == Terminal.descriptor) {
    return (Terminal.wanted.c_lflag & ICANON) == 0;
  }
  termios settings{};
  return ::tcgetattr(descriptor, &settings) == 0 && (settings.c_lflag & ICANON) == 0;
}

const termios& TerminalSettingsFound() {
  return Terminal.original;
}

bool PrepareTerminal(int descriptor, TerminalUse use, Dword mode, termios* before) {
  DrawHeldCells();  // what a read echoes, or a wait keeps, comes after them
  if (Terminal.descriptor < 0) {
    if (use == TerminalUse::Untouched) {
      if (before != nullptr) {
        *before = termios{};
      }
      return true;
    }
    if (::tcgetattr(descriptor, &Terminal.original) != 0) {
      SetLastErrorOfTerminalInput();
      return false;
    }
    Terminal.wanted = Terminal.original;
    Terminal.descriptor = descriptor;
  }
  if (descriptor != Terminal.descriptor) {
    // The layer sets up the terminal of standard input alone.
    if (before != nullptr) {
      *before = termios{};
    }
    return true;
  }
  if (before != nullptr) {
    *before = Terminal.wanted;
  }
  Terminal.use = use;
  Terminal.mode = mode;
  return Apply(SettingsFor(Terminal.original, use, mode));
}

void FollowConsoleMode(int descriptor, Dword mode) {
  if (descriptor == Terminal.descriptor && Terminal.use != TerminalUse::Untouched) {
    Terminal.mode = mode;
    Apply(SettingsFor(Terminal.original, Terminal.use, mode));
  }
}

void NoteColours(int descriptor, bool changed, const char* sequence, Dword length) {
  if (changed) {
    PrepareChange();
  }
  ColoursWanted = 0;  // the handlers leave the sequence alone while it changes
  ColourDescriptor = descriptor;
  ColourSequenceLength = length < sizeof ColourSequence ? length : 0;
  for (Dword index = 0; index < ColourSequenceLength; ++index) {
    ColourSequence[index] = sequence[index];
  }
  ColoursWanted = changed ? 1 : 0;
  ColoursApplied = ColoursWanted;
}

void BeginOverlay(const TerminalOverlay* overlay) {
  PrepareChange();
  Overlay = overlay;
  OverlayApplied = 1;
}

void EndOverlay() {
  const TerminalChangesHeld held;
  LeaveOverlay();
  Overlay = nullptr;
}

void RestoreTerminal() {
  if (Changed == 0) {
    return;
  }
  const int savedErrno = errno;
  {
    const TerminalChangesHeld held;
    // The overlay's settings from before it may be the layer's own: it goes first.
    LeaveOverlay();
    if (SettingsApplied != 0) {
      SetSettings(Terminal.descriptor, Terminal.original);
      SettingsApplied = 0;
    }
    if (ColoursApplied != 0) {
      WriteWhole(ColourDescriptor, ColourReset, sizeof ColourReset - 1);
      ColoursApplied = 0;
    }
  }
  errno = savedErrno;
}

void ReleaseTerminal() {
  Released = 1;
  RestoreTerminal();
}

void ReapplyTerminal() {
  const int savedErrno = errno;
  {
    const TerminalChangesHeld held;
    if (Released == 0) {
      ReapplyAsSet();
    }
  }
  errno = savedErrno;
}

}  // namespace cotter::platform::posix
