// The signals on which the terminal is put back: those that end the process, those
// that stop it, and its continuation. Handlers use async-signal-safe calls alone.
#include <signal.h>

#include <cstdlib>
#include <iterator>

#include "platform/posix/terminal.hpp"

namespace platform::posix {
namespace {

constexpr int EndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGABRT, SIGBUS,  SIGFPE, SIGILL};
constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

constinit struct sigaction PreviousActions[std::size(EndingSignals)]{};
constinit bool ExitRestorerRegistered = false;

// A stack of its own for the handlers of faults, so that a stack that overflowed can
// still put the terminal back.
alignas(16) constinit char FaultStack[64 * 1024]{};

bool IsFault(int signal) {
  for (const int fault : FaultSignals) {
    if (fault == signal) {
      return true;
    }
  }
  return false;
}

// Puts the terminal back, then lets the signal do what it did before the layer took
// it: the earlier handler or the default action, which ends the process.
void EndOnSignal(int signal) {
  RestoreTerminal();
  for (std::size_t index = 0; index < std::size(EndingSignals); ++index) {
    if (EndingSignals[index] == signal) {
      sigaction(signal, &PreviousActions[index], nullptr);
    }
  }
  // Blocked until this handler returns; a fault comes back at once in any case.
  raise(signal);
}

void StopOnSignal(int) {
  RestoreTerminal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours;
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(SIGTSTP);  // the process stops here, and goes on here when continued
  sigaction(SIGTSTP, &ours, nullptr);
  // A process group with no shell above it is not stopped, and gets no SIGCONT.
  ReapplyTerminal();
}

void ContinueOnSignal(int) {
  ReapplyTerminal();
}

bool IsOurs(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 &&
         (action.sa_handler == EndOnSignal || action.sa_handler == StopOnSignal ||
          action.sa_handler == ContinueOnSignal);
}

// Installs handler for signal unless it is ours already or the process ignores the
// signal (as a program started with nohup ignores SIGHUP). previous receives the
// action found.
void Take(int signal, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction found;
  if (sigaction(signal, nullptr, &found) != 0 || IsOurs(found)) {
    return;
  }
  if ((found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  if (previous != nullptr) {
    *previous = found;
  }
  sigaction(signal, &action, nullptr);
}

void SetUpFaultStack() {
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t stack{};
    stack.ss_sp = FaultStack;
    stack.ss_size = sizeof FaultStack;
    sigaltstack(&stack, nullptr);
  }
}

void RestoreAtExit() {
  RestoreTerminal();
}

}  // namespace

void InstallTerminalRestorers() {
  if (!ExitRestorerRegistered) {
    ExitRestorerRegistered = true;
    std::atexit(RestoreAtExit);
    SetUpFaultStack();
  }
  for (std::size_t index = 0; index < std::size(EndingSignals); ++index) {
    const int signal = EndingSignals[index];
    Take(signal, EndOnSignal, IsFault(signal) ? SA_ONSTACK : 0, &PreviousActions[index]);
  }
  Take(SIGTSTP, StopOnSignal, SA_RESTART, nullptr);
  Take(SIGCONT, ContinueOnSignal, SA_RESTART, nullptr);
}

}  // namespace platform::posix
