// A program of one's own in C99: it calls the routines of every part of the library
// through cotter.h and shows what they give. Standard input holds the lines and keys
// that interface_test.py gives it; the command-line tail "exit" ends it with code 3.
#include <cotter/cotter.h>

// Calls the library's routines group by group and prints what they give as labelled text, so that
// a run can be judged by its output. EntryRoutine runs the Show functions in a fixed order, and
// that order counts: ShowInput takes standard input piece by piece, and each label closes the line
// that the section before left open. The table of Routine pointers is looked at only near the end,
// where ShowEveryRoutine tests its entries for null. Its entries are cast from functions of many
// types, so they may be compared but not called through Routine.
typedef void (*Routine)(void);

// Every routine of the header: a program links each under its own symbol.
const Routine EveryRoutine[] = {(Routine)ExitProgram,
                                (Routine)PutText,
                                (Routine)PutChar,
                                (Routine)PutNewLine,
                                (Routine)PutUnsigned,
                                (Routine)PutSigned,
                                (Routine)TextLength,
                                (Routine)PutHex,
                                (Routine)PutHexSized,
                                (Routine)PutBinary,
                                (Routine)PutBinarySized,
                                (Routine)PutUnsigned64,
                                (Routine)PutSigned64,
                                (Routine)PutHex64,
                                (Routine)PutBinary64,
                                (Routine)GetLine,
                                (Routine)GetUnsigned,
                                (Routine)GetSigned,
                                (Routine)GetHex,
                                (Routine)GetUnsigned64,
                                (Routine)GetSigned64,
                                (Routine)GetHex64,
                                (Routine)IsEndOfInput,
                                (Routine)IsDecimalDigit,
                                (Routine)ParseUnsigned,
                                (Routine)ParseSigned,
                                (Routine)ParseUnsigned64,
                                (Routine)ParseSigned64,
                                (Routine)PollKey,
                                (Routine)GetKeyChar,
                                (Routine)PauseForKey,
                                (Routine)DiscardKeys,
                                (Routine)ClearScreen,
                                (Routine)MoveCursor,
                                (Routine)GetBufferSize,
                                (Routine)SetColors,
                                (Routine)GetColors,
                                (Routine)TextCompare,
                                (Routine)TextCopy,
                                (Routine)TextTrimTrailing,
                                (Routine)TextToUpper,
                                (Routine)NextRandom,
                                (Routine)RandomBelow,
                                (Routine)SeedFromClock,
                                (Routine)SleepMilliseconds,
                                (Routine)MillisecondsOfDay,
                                (Routine)LocalTimeStamp,
                                (Routine)GetArgumentTail,
                                (Routine)CreateForWriting,
                                (Routine)OpenForReading,
                                (Routine)ReadBlock,
                                (Routine)WriteBlock,
                                (Routine)CloseFileHandle,
                                (Routine)ReportLastError,
                                (Routine)ShowMessage,
                                (Routine)AskYesNo,
                                (Routine)PrintMemory,
                                (Routine)PrintRegisters,
                                (Routine)PrintNamedStackFrame,
                                (Routine)PrintStackFrame};

// The program's own data, under the names that the library's internal state has as
// well: they are the program's, and the library keeps its own.
unsigned ReadCount = 7;
// Three letters and the ending zero fill the four bytes exactly; a longer word would leave no zero
// for PutText to stop at.
char TimeBuffer[4] = "own";
char ScratchBuffer[4] = "dat";
const char HexDigits[] = "a";
int ConsoleState = 1;
int RedirectedInput = 2;

// The line end comes before the label, not after the values, so a section leaves its last line
// open; EntryRoutine closes the final one.
static void Show(const char* label) {
  PutNewLine();
  PutText(label);
  PutText(": ");
}

// The value is printed even when the error flag is set, so the output also fixes what a failed
// read or parse leaves in it.
static void ShowUnsigned(UnsignedResult result) {
  PutUnsigned(result.value);
  PutText(result.error ? " error" : " ok");
}

static void ShowSigned(SignedResult result) {
  PutSigned(result.value);
  PutText(result.error ? " error" : " ok");
}

static void ShowSigned64(Signed64Result result) {
  PutSigned64(result.value);
  PutText(result.error ? " error" : " ok");
}

static void ShowUnsigned64(Unsigned64Result result) {
  PutUnsigned64(result.value);
  PutText(result.error ? " error" : " ok");
}

static void ShowKey(KeyChar key) {
  PutHexSized(key.character, 1);
  PutChar(' ');
  PutHexSized(key.scanCode, 1);
}

static void ShowOutput(void) {
  Show("output");
  PutText("text");
  PutChar('!');
  PutChar(' ');
  // The largest 32-bit number, which would come out as -1 if it were taken as signed.
  PutUnsigned(4294967295u);
  PutChar(' ');
  PutSigned(-42);
  PutChar(' ');
  PutSigned(0);
  PutChar(' ');
  PutUnsigned(TextLength("four"));
  Show("hexadecimal");
  PutHex(0xDEADBEEFu);
  PutChar(' ');
  PutHexSized(0xABCDu, 2);
  Show("binary");
  PutBinary(5);
  PutChar('|');
  PutBinarySized(0xA5, 1);
  Show("64 bits");
  PutUnsigned64(UINT64_MAX);
  PutChar(' ');
  // The lowest 64-bit number has no positive counterpart in 64 bits, so simply negating it before
  // printing would not do.
  PutSigned64(INT64_MIN);
  PutChar(' ');
  PutHex64(0x0123456789ABCDEFu);
  PutChar(' ');
  // The cast comes first because an int cannot be shifted by 63. The shift binds tighter than the
  // bar, so bits 63, 2 and 0 are set.
  PutBinary64((uint64_t)1 << 63 | 5);
}

static void ShowParsing(void) {
  Show("digit");
  PutText(IsDecimalDigit('7') && !IsDecimalDigit('x') ? "yes" : "no");
  Show("parsed");
  // The length counts the blanks too: two blanks and three digits make 5.
  ShowUnsigned(ParseUnsigned("  123", 5));
  PutChar(' ');
  ShowSigned(ParseSigned("-2147483648", 11));
  Show("bad");
  ShowSigned(ParseSigned("x", 1));
  Show("parsed 64");
  // Two blanks and the 20 digits of the largest unsigned 64-bit number make 22.
  ShowUnsigned64(ParseUnsigned64("  18446744073709551615", 22));
  PutChar(' ');
  ShowSigned64(ParseSigned64("-9223372036854775808", 20));
  Show("bad 64");
  // One more than the largest signed 64-bit number: the same digits are in range only with the
  // minus sign of the call before.
  ShowSigned64(ParseSigned64("9223372036854775808", 19));
}

// Each read goes on where the last one stopped, so the calls must stay in step with the lines and
// keys given on standard input; a read added or moved shifts everything after it.
static void ShowInput(void) {
  char line[80];
  uint32_t length = GetLine(line, sizeof line);
  KeyPoll poll;
  Show("line");
  PutUnsigned(length);
  PutText(" [");
  PutText(line);
  PutChar(']');
  Show("numbers");
  ShowUnsigned(GetUnsigned());
  PutChar(' ');
  ShowSigned(GetSigned());
  PutChar(' ');
  ShowUnsigned(GetHex());
  Show("numbers 64");
  ShowUnsigned64(GetUnsigned64());
  PutChar(' ');
  ShowSigned64(GetSigned64());
  PutChar(' ');
  ShowUnsigned64(GetHex64());
  Show("keys");
  poll = PollKey();
  PutText(poll.available ? "available " : "none ");
  // Printed whether or not a key was available, so the character field shows in both cases.
  PutChar(poll.key.character);
  PutChar(' ');
  ShowKey(GetKeyChar());
  DiscardKeys();
  PutText(IsEndOfInput() ? " ended" : " going on");
  // Past the end: every read gives nothing at once.
  Show("past the end");
  PutUnsigned(GetLine(line, sizeof line));
  PutText(IsEndOfInput() ? " ended " : " going on ");
  ShowSigned(GetSigned());
  PutChar(' ');
  ShowKey(GetKeyChar());
  PutChar(' ');
  // Gives no result to show; that it returns at all is what counts, since a wait here would hold
  // up all later sections.
  PauseForKey();
}

// Standard output is no console here: the screen routines see no screen.
static void ShowScreen(void) {
  BufferSize size;
  ClearScreen();
  MoveCursor(2, 3);
  // The shift is done before the bar: blue goes into the bits from 4 up, yellow into the low four.
  SetColors(ColorYellow | ColorBlue << 4);
  size = GetBufferSize();
  Show("screen");
  PutSigned(size.columns);
  PutChar('x');
  PutSigned(size.rows);
  PutChar(' ');
  PutHexSized(GetColors(), 2);
}

static void ShowTexts(void) {
  char copy[16];
  Order order = TextCompare("abc", "abd");
  Show("compare");
  PutText(order == OrderLess ? "less" : "not less");
  PutChar(' ');
  // Prints the number behind the Order value itself, where the comparison before is shown as a
  // word.
  PutSigned(TextCompare("b", "a"));
  // TextCopy is given no size, so the destination must be large enough: ten characters and the
  // zero take 11 of the 16 bytes. Trimming then leaves "trim me", which is put in capitals.
  TextCopy("trim me!!!", copy);
  TextTrimTrailing(copy, '!');
  TextToUpper(copy);
  Show("texts");
  PutText(copy);
}

static void ShowRandomAndClock(void) {
  // Starts at zero so that a stamp never filled in fails the test against 2020 below.
  uint64_t stamp = 0;
  // This number and the one below 10 are drawn before SeedFromClock; seeding first would make them
  // depend on the time of the run.
  uint32_t first = NextRandom();
  Show("random");
  PutHex(first);
  PutChar(' ');
  PutUnsigned(RandomBelow(10));
  SeedFromClock();
  SleepMilliseconds(1);
  LocalTimeStamp(&stamp);
  Show("clock");
  // Since 2020 (a count of 100 ns since 1601) and within one day.
  PutText(stamp > 132223104000000000u && MillisecondsOfDay() < 86400000u ? "yes" : "no");
}

// The tail's first word starts after the blanks between it and the program name.
static const char* FirstWord(const char* tail) {
  // The ending zero is no blank, so a tail that is empty or all blanks gives an empty text.
  while (*tail == ' ') {
    ++tail;
  }
  return tail;
}

static void ShowArgumentTail(void) {
  char tail[32];
  ArgumentTail found = GetArgumentTail(tail, sizeof tail);
  Show("tail");
  PutText(found.noTail ? "none" : FirstWord(tail));
}

static void ShowFiles(void) {
  // The zeros end the text for PutText: five bytes are read, and three zeros stay behind them. A
  // file of eight bytes or more would leave none.
  char read[8] = {0};
  FileHandle file = CreateForWriting("tour.tmp");
  UnsignedResult count;
  Show("files");
  PutUnsigned(WriteBlock(file, "bytes", 5));
  PutChar(' ');
  // The comparison turns whatever nonzero value the call gives into 1. The close must also come
  // before the next open, which reuses the variable.
  PutSigned(CloseFileHandle(file) != 0);
  file = OpenForReading("tour.tmp");
  count = ReadBlock(file, read, sizeof read);
  PutChar(' ');
  ShowUnsigned(count);
  PutChar(' ');
  PutText(read);
  PutChar(' ');
  PutSigned(CloseFileHandle(file) != 0);
  Show("missing");
  PutText(OpenForReading("missing.tmp") == InvalidFileHandle ? "invalid" : "opened");
  PutNewLine();
  // Reports on the failed open above, so nothing that sets another error code may come between the
  // two.
  ReportLastError();
}

static void ShowOwnFrame(void) {
  PrintStackFrame(0, 0, 0);
}

static void ShowDiagnostics(void) {
  static const uint8_t block[4] = {1, 2, 0xFE, 0xFF};
  PrintMemory(block, 4, 1);
  PrintRegisters();
  ShowOwnFrame();
  PrintNamedStackFrame(0, 0, 0, "Tour");
}

// Ordinary C for which the compiler calls memset, memcpy and memmove on its own (loops
// over a length that only the run knows), and, for a frame over 4 KiB, probes the
// stack: it links and runs with the archive alone.
static void FillBytes(char* bytes, size_t length, char value) {
  for (size_t at = 0; at < length; ++at) {
    bytes[at] = value;
  }
}

// The two ranges must not overlap, as restrict promises the compiler; moves within one buffer go
// through the shift functions below.
static void CopyBytes(char* restrict to, const char* restrict from, size_t length) {
  for (size_t at = 0; at < length; ++at) {
    to[at] = from[at];
  }
}

// Runs from front to back so that each byte is read before it is overwritten. The last byte keeps
// its value, and a length of 0 does nothing because the test adds to the index instead of
// subtracting from the length.
static void ShiftLeft(char* bytes, size_t length) {
  for (size_t at = 0; at + 1 < length; ++at) {
    bytes[at] = bytes[at + 1];
  }
}

// Runs from back to front for the same reason, and the first byte stays doubled. The length must
// be at least 1, since 0 - 1 wraps round to a huge index.
static void ShiftRight(char* bytes, size_t length) {
  for (size_t at = length - 1; at > 0; --at) {
    bytes[at] = bytes[at - 1];
  }
}

static void ShowLargeLocals(void) {
  char large[5000] = {'l'};
  // Leaves 1000 bytes behind this point, so the seven bytes used here never reach large[4999],
  // which must still be zero.
  char* const text = large + 4000;
  const size_t length = TextLength("xsmall");
  // With the ending zero, 7 bytes are moved: "xsmall" becomes "small" on the shift left, "ssmall"
  // on the shift right, and "--mall" once two bytes are filled. The section prints "l0--mall".
  CopyBytes(text, "xsmall", length + 1);
  ShiftLeft(text, length + 1);
  ShiftRight(text, length + 1);
  FillBytes(text, TextLength("xx"), '-');
  Show("locals");
  PutChar(large[0]);
  PutChar(large[4999] == 0 ? '0' : '?');
  PutText(text);
}

// With the values set at the top, the section reads "7owndata3", the 3 being 1 + 2; any other text
// means that one of these variables was changed or replaced.
static void ShowOwnData(void) {
  Show("own data");
  PutUnsigned(ReadCount);
  PutText(TimeBuffer);
  PutText(ScratchBuffer);
  PutText(HexDigits);
  PutSigned(ConsoleState + RedirectedInput);
}

static void ShowEveryRoutine(void) {
  size_t at = 0;
  // The bound is tested before the entry is read. The walk stops at the first null pointer, so it
  // reaches the full count only when no entry is null.
  while (at < sizeof EveryRoutine / sizeof EveryRoutine[0] && EveryRoutine[at] != 0) {
    ++at;
  }
  Show("routines");
  PutText(at == sizeof EveryRoutine / sizeof EveryRoutine[0] ? "all there" : "missing");
}

void EntryRoutine(void) {
  char tail[8];
  ShowOutput();
  ShowParsing();
  ShowInput();
  ShowScreen();
  ShowTexts();
  ShowRandomAndClock();
  ShowArgumentTail();
  ShowFiles();
  ShowDiagnostics();
  ShowLargeLocals();
  ShowOwnData();
  ShowEveryRoutine();
  PutNewLine();
  // Eight bytes are enough for a blank, "exit" and the ending zero. Any other word lets the
  // routine return without calling ExitProgram.
  GetArgumentTail(tail, sizeof tail);
  if (TextCompare(FirstWord(tail), "exit") == OrderEqual) {
    ExitProgram(3);
  }
}
