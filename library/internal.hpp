// What the library's files share and programs do not see: the state that more than
// one file uses, and the internal routines, all in the namespace cotter. The state has
// symbols of the library's own (cotter_ConsoleState), so that a program may give its own
// data any of these names.
#pragma once

#include <cstdint>

#include "library/library.hpp"
#include "platform/platform.hpp"

// In the library's namespace, so that no name of a program's meets them at the link.
namespace cotter {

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
  // Standard output goes into the C runtime's stream (platform::HasRuntimeOutput),
  // which holds it in the order of the program's own printf: nothing is gathered here.
  // Decided once, by SetUpConsole.
  bool outputJoinsRuntime;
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

// Output on its way to standard output. The output routines add their bytes here, and
// the held bytes reach the system in one write: when the buffer is full on a pipe or a
// file, when a line has ended on a console, before the program waits or ends
// (FlushOutput), and before a crash ends it (through the platform's unhandled-exception
// filter). Where the C runtime's stream takes the output, nothing is held here.
inline constexpr std::uint32_t GatheredCapacity = 16 * 1024;

struct GatheredOutput {
  std::uint32_t length;  // the bytes held, from the start of bytes
  // What PutBytes may add in place with nothing else to do: the free room on a pipe or
  // a file; 0 before the console is set up, on a console, whose lines are written as
  // they end, and where the C runtime's stream takes the output.
  std::uint32_t quickRoom;
  bool keptThroughCrashes;  // the crash filter is set
  bool writing;             // the held bytes are being written
  char bytes[GatheredCapacity];
};

// Defined in one file rather than inline: an inline variable is emitted where its
// initial value is stored, which on Windows put 16 KiB of zeros into the program's file.
extern constinit GatheredOutput Gathered __asm__("cotter_Gathered");

// What PutBytes does when the bytes do not simply fit: the first output of a process,
// a console's, a full buffer's, output into the C runtime's stream.
void PutBytesOtherwise(const char* bytes, std::uint32_t count);

// The one way of an output routine's bytes to standard output: count bytes, after
// making sure of the console. Inline, so that the common case is a copy into the buffer.
inline void PutBytes(const char* bytes, std::uint32_t count) {
  GatheredOutput& output = Gathered;
  if (count <= output.quickRoom) [[likely]] {
    __builtin_memcpy(output.bytes + output.length, bytes, count);
    output.length += count;
    output.quickRoom -= count;
    return;
  }
  PutBytesOtherwise(bytes, count);
}

// Writes out what is held, or has the C runtime's stream write out what it holds.
void WriteGatheredOutput();

// Writes out what the library holds, and what the C runtime's stream holds once the
// library has joined it.
inline void FlushHeldOutput() {
  if (Gathered.length != 0 || ConsoleState.outputJoinsRuntime) {
    WriteGatheredOutput();
  }
}

// What every routine does first that waits (for input, a key, time), changes the
// screen, the cursor or the colours, or ends the program: all output so far reaches the
// system before, printf's too. The console is made sure of first, so that what printf
// put in the C runtime's stream goes out even before the library's first output.
inline void FlushOutput() {
  EnsureConsole();
  FlushHeldOutput();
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

}  // namespace cotter
