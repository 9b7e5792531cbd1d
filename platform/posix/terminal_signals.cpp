// The signals on which the process does what it must before it ends or stops: on those
// that end it, the output held is written out and the terminal put back; on those that
// stop it, and its continuation, the terminal is put back and set up again. Handlers use
// async-signal-safe calls alone.
#include <signal.h>

#include <cstdlib>

#include "platform/posix/runtime_output.hpp"
#include "platform/posix/terminal.hpp"

namespace cotter::platform::posix {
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
constinit bool HandlersInstalled = false;

// The unhandled-exception filter of the boundary, run before a signal ends the process.
constinit platform::TopLevelExceptionFilter EndingFilter = nullptr;

// A stack of its own for the handlers, so that a stack that overflowed can still put
// the terminal back.
alignas(16) constinit char FaultStack[64 * 1024]{};

bool IsDefault(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

// The output held, the filter's and then the C library's stream's, goes out in the
// colours it was written in, and then the terminal is put back.
void EndNow() {
  const platform::TopLevelExceptionFilter filter = EndingFilter;
  if (filter != nullptr) {
    filter(nullptr);
  }
  WriteHeldRuntimeOutput();
  ReleaseTerminal();
}

// Puts the terminal back, then lets the signal do what it did before the layer took
// it: the default action, which ends the process with the status of the signal, after
// the output held is written; or an earlier handler, after which the process may go
// on, with its output still held.
void EndOnSignal(int signal) {
  const struct sigaction& previous = PreviousActions[signal];
  if (IsDefault(previous)) {
    EndNow();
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
// signal (as a program started with nohup ignores SIGHUP), in which case the action
// found is put back. previous receives the action found. One call in the usual case:
// the caller holds every signal off meanwhile, so that none comes between the two.
void Take(int signal, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  struct sigaction found;
  if (sigaction(signal, &action, &found) != 0) {
    return;
  }
  const bool ignored = (found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN;
  if (ignored || IsOurs(found)) {
    sigaction(signal, &found, nullptr);
    return;
  }
  if (previous != nullptr) {
    *previous = found;
  }
}

void TakeEnding(int signal) {
  Take(signal, EndOnSignal, SA_ONSTACK, &PreviousActions[signal]);
}

// The program's own alternate stack, if it has one, is kept.
void SetUpFaultStack() {
  stack_t stack{};
  stack.ss_sp = FaultStack;
  stack.ss_size = sizeof FaultStack;
  stack_t found;
  if (sigaltstack(&stack, &found) == 0 && (found.ss_flags & SS_DISABLE) == 0) {
    sigaltstack(&found, nullptr);
  }
}

// Holds every signal off while it lives.
class AllSignalsHeld {
 public:
  AllSignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~AllSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  AllSignalsHeld(const AllSignalsHeld&) = delete;
  AllSignalsHeld& operator=(const AllSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

constinit bool StopHandlersInstalled = false;

// The C library writes out what its streams hold after the exit handlers have run: the
// library's output goes first, in its colours.
void RestoreAtExit() {
  platform::FlushRuntimeOutput();
  ReleaseTerminal();
}

}  // namespace

// Once, before the layer first holds output or changes the terminal: a key poll changes
// it twice every 10 ms, and the handlers stay valid for the life of the process.
void InstallEndingHandlers() {
  if (HandlersInstalled) {
    return;
  }
  HandlersInstalled = true;
  std::atexit(RestoreAtExit);
  const AllSignalsHeld held;
  SetUpFaultStack();
  for (const int signal : EndingSignals) {
    TakeEnding(signal);
  }
  // Their numbers are the C library's to say: it keeps the first few for itself.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    TakeEnding(signal);
  }
}

// Once, before the layer first changes the terminal.
void InstallStopHandlers() {
  if (StopHandlersInstalled) {
    return;
  }
  StopHandlersInstalled = true;
  const AllSignalsHeld held;
  Take(SIGTSTP, StopOnSignal, SA_RESTART, nullptr);
  Take(SIGCONT, ContinueOnSignal, SA_RESTART, nullptr);
}

}  // namespace cotter::platform::posix

namespace cotter::platform {

TopLevelExceptionFilter SetUnhandledExceptionFilter(TopLevelExceptionFilter filter) {
  const TopLevelExceptionFilter previous = posix::EndingFilter;
  posix::EndingFilter = filter;
  posix::InstallEndingHandlers();
  return previous;
}

}  // namespace cotter::platform
