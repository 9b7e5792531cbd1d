// The signals on which the terminal is put back: those that end the process, those
// that stop it, and its continuation. Handlers use async-signal-safe calls alone.
#include <signal.h>

#include <cstdlib>

#include "platform/posix/terminal.hpp"

namespace platform::posix {
namespace {

// Every signal whose default action ends the process or dumps its core, and that a
// handler can see (SIGKILL it cannot), besides the real-time signals, which end it
// too. SIGPIPE and SIGXFSZ among them: the layer's first write that could raise them
// holds them off, but a write of the program's own (printf beside the library) may
// come before it.
constexpr int EndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                 SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                 SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                 SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

// What each signal did before the layer took it, by its number.
constinit struct sigaction PreviousActions[NSIG] {};
constinit bool RestorersInstalled = false;

// A stack of its own for the handlers, so that a stack that overflowed can still put
// the terminal back.
alignas(16) constinit char FaultStack[64 * 1024]{};

bool IsDefault(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

// Puts the terminal back, then lets the signal do what it did before the layer took
// it: the default action, which ends the process with the status of the signal, or
// an earlier handler, after which the process may go on.
void EndOnSignal(int signal) {
  const struct sigaction& previous = PreviousActions[signal];
  if (IsDefault(previous)) {
    ReleaseTerminal();
  } else {
    RestoreTerminal();
  }
  sigaction(signal, &previous, nullptr);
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

void TakeEnding(int signal) {
  Take(signal, EndOnSignal, SA_ONSTACK, &PreviousActions[signal]);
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
  ReleaseTerminal();
}

}  // namespace

// Once, before the layer first changes the terminal: a key poll changes it twice
// every 10 ms, and the handlers stay valid for the life of the process.
void InstallTerminalRestorers() {
  if (RestorersInstalled) {
    return;
  }
  RestorersInstalled = true;
  std::atexit(RestoreAtExit);
  SetUpFaultStack();
  for (const int signal : EndingSignals) {
    TakeEnding(signal);
  }
  // Their numbers are the C library's to say: it keeps the first few for itself.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    TakeEnding(signal);
  }
  Take(SIGTSTP, StopOnSignal, SA_RESTART, nullptr);
  Take(SIGCONT, ContinueOnSignal, SA_RESTART, nullptr);
}

}  // namespace platform::posix
