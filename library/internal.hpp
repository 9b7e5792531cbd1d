// What the library's files share and programs do not see: the state that more than
// one file uses, and the internal routines. The state has symbols of the library's own
// (cotter_ConsoleState), so that a program may give its own data any of these names.
#pragma once

#include <cstdint>

#include "library/library.hpp"
#include "platform/platform.hpp"

// The console: handles fetched once, on the first console call, and never closed.
struct ConsoleRecord {
  std::uint8_t initialised;  // 0 until SetUpConsole has run, then 1 for good
  // 0 until SetUpConsoleInput has run, then 1 for good: whether standard input is a
  // console is asked only by the first routine that reads it, so that a program that
  // only writes asks nothing of its input.
  std::uint8_t inputKnown;
  platform::Handle inputHandle;
  platform::Handle outputHandle;
  platform::Dword writeCount;  // what the last write reported; nothing reads it
  // A standard stream that is a file or a pipe is no console: output to it goes
  // through WriteFile. Decided once, by SetUpConsole for output and by
  // SetUpConsoleInput for input.
  bool outputIsConsole;
  bool inputIsConsole;
  // The last read of standard input found its end: redirected input at its end, a
  // console read that delivered nothing, a console whose input operations failed (a
  // terminal that has hung up, say). Each line read and key poll sets it anew;
  // IsEndOfInput gives it.
  bool inputEnded;
};

inline constinit ConsoleRecord ConsoleState __asm__("cotter_ConsoleState"){};

// Shared by PutChar, PutHexByte and PutBinarySized for the text of one call.
inline constinit char ScratchBuffer[512] __asm__("cotter_ScratchBuffer"){};

inline constexpr char HexDigits[16] __asm__("cotter_HexDigits") = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

// The count of the last console line read (GetLine) or file read (ReadBlock).
inline constinit std::uint32_t ReadCount __asm__("cotter_ReadCount") = 0;

// The last clock reading of the clock routines (local time) or of SeedFromClock (UTC).
inline constinit platform::SystemTime TimeBuffer __asm__("cotter_TimeBuffer"){};

// Fetches the standard handles and learns whether standard output is a console.
void SetUpConsole();

// Sets the console up if no call has yet, then learns whether standard input is a
// console.
void SetUpConsoleInput();

// What every console routine does first: sets the console up on the first such call of
// a process.
inline void EnsureConsole() {
  if (ConsoleState.initialised == 0) [[unlikely]] {
    SetUpConsole();
  }
}

// What a routine does first that reads standard input one way from a console and
// another from a file or a pipe: EnsureConsole, and whether the input is a console.
inline void EnsureConsoleInput() {
  if (ConsoleState.inputKnown == 0) [[unlikely]] {
    SetUpConsoleInput();
  }
}

// The first write of a process: sets the console up, then writes as PutBytes does.
void SetUpThenPut(const char* bytes, std::uint32_t count);

// The one write of an output routine: count bytes to standard output, after making
// sure of the console. Every output routine ends in exactly one call of this. Inline, so
// that an output routine goes straight to the platform's write.
inline void PutBytes(const char* bytes, std::uint32_t count) {
  if (ConsoleState.initialised == 0) [[unlikely]] {
    SetUpThenPut(bytes, count);
    return;
  }
  if (ConsoleState.outputIsConsole) {
    platform::WriteConsoleA(ConsoleState.outputHandle, bytes, count, &ConsoleState.writeCount,
                            nullptr);
  } else {
    platform::WriteFile(ConsoleState.outputHandle, bytes, count, &ConsoleState.writeCount, nullptr);
  }
}

// The hexadecimal digit of d, 0 to 15.
inline char DigitChar(std::uint32_t d) {
  return HexDigits[d];
}

// Writes the byte as two hexadecimal digits, the high one first.
void PutHexByte(std::uint8_t byte);

// Standard input that is a file or a pipe, read ahead a block at a time. GetLine and
// PollKey both take their bytes from here, so that neither loses what the other read.
struct ReadAheadBuffer {
  char bytes[4096];
  std::uint32_t next;  // the first byte not yet taken
  std::uint32_t end;   // one past the last byte read
};

inline constinit ReadAheadBuffer RedirectedInput __asm__("cotter_RedirectedInput"){};

// What a console line read delivered after the line feed that ended its line, for the
// next line reads: a console hands over more than one line in one read when a line
// holds Ctrl+J, or, under Wine, when lines were typed before the program first read.
// Line reads alone take from here: key polls read the console's input events, and these
// bytes are no longer among them. DiscardKeys drops them with the rest of the input.
struct ConsoleReadAhead {
  char bytes[4096];
  std::uint32_t next;  // the first byte not yet taken
  std::uint32_t end;   // one past the last byte kept
  // The read that delivered them filled all it was asked for: the console still holds
  // the rest of their last line, if it did not end among them.
  bool lastLineGoesOn;
};

inline constinit ConsoleReadAhead ConsoleLinesAhead __asm__("cotter_ConsoleLinesAhead"){};

inline void DropConsoleLinesAhead() {
  ConsoleLinesAhead.next = ConsoleLinesAhead.end = 0;
}

// Reads the next block of redirected standard input into RedirectedInput, all of
// which has been taken. With wait set it waits for input, as a line read does;
// without, it reads only what is there already: nothing from a pipe that holds no
// byte yet, while a file has its next byte until its end. True when bytes came;
// ConsoleState.inputEnded tells whether the input's end (or a failed read) came instead.
bool FillRedirectedInput(bool wait);

// Recodes the character and scan code of a key press by the keys held with it:
// navigation, function and digit keys and Shift with Tab. Used by PollKey.
KeyPress TranslateKey(KeyPress key);

// Runs work(input) with the console input's modes off (mode 0: no line input, no echo,
// no processing), then sets the mode found before again. The mode is changed only when
// it could be read, so that it can always be put back.
template <typename Work>
void WithInputModesOff(Work work) {
  const platform::Handle input = ConsoleState.inputHandle;
  platform::Dword savedMode = 0;
  const bool modeKnown = platform::GetConsoleMode(input, &savedMode) != 0;
  if (modeKnown) {
    platform::SetConsoleMode(input, 0);
  }
  work(input);
  if (modeKnown) {
    platform::SetConsoleMode(input, savedMode);
  }
}

// The screen buffer's record, or a zeroed one when standard output is no console.
platform::ConsoleScreenBufferInfo QueryScreenBuffer();
