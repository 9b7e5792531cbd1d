// A program that makes the console calls its arguments name, one after another, on
// the posix layer's console, and reports what each gave on descriptor 3, one line per
// step. The terminal tests run it in a pseudo-terminal.
//
//   ready                 reports "ready" (the test then types)
//   pid                   reports "pid N", the process's id
//   mode HEX              SetConsoleMode(input, HEX)
//   getmode               reports the input's console mode
//   read COUNT            ReadConsoleA(input, COUNT): "read OK N HEX...", or after a
//                         failure "read 0 N error CODE"
//   key                   waits for a key as a poll loop does (peek, sleep 10 ms, peek...),
//                         then reads it: "key VK SCAN CHAR STATE"
//   wait                  ReadConsoleInputA, which waits: "key ..."
//   peek                  PeekConsoleInputA: "peek N"
//   flush                 FlushConsoleInputBuffer
//   count                 GetNumberOfConsoleInputEvents: "count OK N"
//   signalled             WaitForSingleObject(input, 0): "signalled yes", "no" or "failed"
//   await                 WaitForSingleObject(input, INFINITE), which returns as soon as a
//                         byte comes: "awaited yes", "no" or "failed"
//   take N                ReadConsoleInputA of N events: "took N", then a "key ..." line each
//   polls                 polls as the key routines do, for ever: sleep 10 ms, a wait of no
//                         time, and when it shows input mode 0, the count, reads of the
//                         events counted, mode 7; reports the first key of each poll
//   info                  "info COLUMNS ROWS X Y ATTRIBUTE"
//   cursor ROW COLUMN     SetConsoleCursorPosition: "cursor OK ERROR"
//   colour HEX            SetConsoleTextAttribute
//   text TEXT             WriteConsoleA
//   chars ROW COLUMN TEXT WriteConsoleOutputCharacterA: "chars OK WRITTEN"
//   paint ROW COLUMN HEX COUNT   WriteConsoleOutputAttribute of COUNT cells of HEX
//   clear                 the library's ClearScreen
//   pipe                  PeekNamedPipe(input) for the count: "pipe OK AVAILABLE ERROR"
//   pipebytes             the same, asking for the bytes too
//   sleep MILLISECONDS
//   fault                 a write through a null pointer
//   abort                 abort()
//   return                ends through exit(), which runs what atexit holds
// At the end of its arguments it ends with ExitProcess(0).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/library.hpp"
#include "platform/platform.hpp"
#include "platform/posix/start_up.hpp"

namespace {

using namespace cotter::platform;

constexpr int ReportDescriptor = 3;

void Report(const std::string& line) {
  const std::string whole = line + "\n";
  if (::write(ReportDescriptor, whole.data(), whole.size()) < 0) {
    std::_Exit(99);
  }
}

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

std::string HexBytes(const char* bytes, Dword count) {
  std::string text;
  for (Dword index = 0; index < count; ++index) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(bytes[index]));
    text += pair;
  }
  return text;
}

std::string Described(const KeyEventRecord& key) {
  return "key " + Hex(key.wVirtualKeyCode) + " " + Hex(key.wVirtualScanCode) + " " +
         Hex(static_cast<unsigned char>(key.uChar.AsciiChar)) + " " + Hex(key.dwControlKeyState);
}

Handle Input() {
  return GetStdHandle(STD_INPUT_HANDLE);
}

Handle Output() {
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

Word HexWord(const char* text) {
  return static_cast<Word>(std::strtoul(text, nullptr, 16));
}

Coord At(const char* row, const char* column) {
  return {static_cast<Short>(std::atoi(column)), static_cast<Short>(std::atoi(row))};
}

void AwaitKey() {
  InputRecord record{};
  Dword count = 0;
  for (;;) {
    if (PeekConsoleInputA(Input(), &record, 1, &count) == 0) {
      Report("failed " + std::to_string(GetLastError()));
      return;
    }
    if (count > 0) {
      break;
    }
    ::usleep(10000);
  }
  ReadConsoleInputA(Input(), &record, 1, &count);
  Report(Described(record.Event.KeyEvent));
}

[[noreturn]] void PollForEver() {
  for (;;) {
    ::usleep(10000);
    if (WaitForSingleObject(Input(), 0) == WAIT_TIMEOUT) {
      continue;
    }
    SetConsoleMode(Input(), 0);
    Dword pending = 0;
    GetNumberOfConsoleInputEvents(Input(), &pending);
    bool reported = false;
    while (pending > 0) {
      InputRecord records[16]{};
      Dword taken = 0;
      ReadConsoleInputA(Input(), records, pending < 16 ? pending : 16, &taken);
      if (taken == 0) {
        break;
      }
      pending -= taken;
      if (!reported) {
        Report(Described(records[0].Event.KeyEvent));
        reported = true;
      }
    }
    SetConsoleMode(Input(), ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  }
}

}  // namespace

extern "C" void EntryRoutine() {
  const int count = platform::posix::StartArgumentCount();
  char** arguments = platform::posix::StartArguments();
  for (int index = 1; index < count; ++index) {
    const std::string step = arguments[index];
    const auto next = [&] { return index + 1 < count ? arguments[++index] : ""; };
    if (step == "ready") {
      Report("ready");
    } else if (step == "pid") {
      Report("pid " + std::to_string(::getpid()));
    } else if (step == "mode") {
      SetConsoleMode(Input(), HexWord(next()));
    } else if (step == "getmode") {
      Dword mode = 0;
      GetConsoleMode(Input(), &mode);
      Report("mode " + Hex(mode));
    } else if (step == "read") {
      static char buffer[8192];
      const Dword wanted = static_cast<Dword>(std::atoi(next()));
      Dword read = 0;
      const Bool ok = ReadConsoleA(Input(), buffer, wanted, &read, nullptr);
      Report("read " + std::to_string(ok) + " " + std::to_string(read) + " " +
             (ok ? HexBytes(buffer, read) : "error " + std::to_string(GetLastError())));
    } else if (step == "key") {
      AwaitKey();
    } else if (step == "wait") {
      InputRecord record{};
      Dword read = 0;
      ReadConsoleInputA(Input(), &record, 1, &read);
      Report(Described(record.Event.KeyEvent));
    } else if (step == "peek") {
      InputRecord records[8]{};
      Dword read = 0;
      PeekConsoleInputA(Input(), records, 8, &read);
      Report("peek " + std::to_string(read));
    } else if (step == "count") {
      Dword pending = 0;
      const Bool ok = GetNumberOfConsoleInputEvents(Input(), &pending);
      Report("count " + std::to_string(ok) + " " + std::to_string(pending));
    } else if (step == "signalled") {
      const Dword result = WaitForSingleObject(Input(), 0);
      Report(std::string("signalled ") + (result == WAIT_OBJECT_0  ? "yes"
                                          : result == WAIT_TIMEOUT ? "no"
                                                                   : "failed"));
    } else if (step == "await") {
      const Dword result = WaitForSingleObject(Input(), INFINITE);
      Report(std::string("awaited ") + (result == WAIT_OBJECT_0  ? "yes"
                                        : result == WAIT_TIMEOUT ? "no"
                                                                 : "failed"));
    } else if (step == "take") {
      static InputRecord records[8192];
      const Dword wanted = static_cast<Dword>(std::atoi(next()));
      Dword taken = 0;
      ReadConsoleInputA(Input(), records, wanted, &taken);
      Report("took " + std::to_string(taken));
      for (Dword index = 0; index < taken; ++index) {
        Report(Described(records[index].Event.KeyEvent));
      }
    } else if (step == "flush") {
      Report("flush " + std::to_string(FlushConsoleInputBuffer(Input())));
    } else if (step == "polls") {
      PollForEver();
    } else if (step == "info") {
      ConsoleScreenBufferInfo info{};
      GetConsoleScreenBufferInfo(Output(), &info);
      Report("info " + std::to_string(info.dwSize.X) + " " + std::to_string(info.dwSize.Y) + " " +
             std::to_string(info.dwCursorPosition.X) + " " +
             std::to_string(info.dwCursorPosition.Y) + " " + Hex(info.wAttributes));
    } else if (step == "cursor") {
      const char* row = next();
      const Bool ok = SetConsoleCursorPosition(Output(), At(row, next()));
      Report("cursor " + std::to_string(ok) + " " + std::to_string(ok ? 0 : GetLastError()));
    } else if (step == "colour") {
      SetConsoleTextAttribute(Output(), HexWord(next()));
    } else if (step == "text") {
      const char* text = next();
      Dword written = 0;
      WriteConsoleA(Output(), text, static_cast<Dword>(std::strlen(text)), &written, nullptr);
    } else if (step == "chars") {
      const char* row = next();
      const Coord at = At(row, next());
      const char* text = next();
      Dword written = 0;
      const Bool ok = WriteConsoleOutputCharacterA(
          Output(), text, static_cast<Dword>(std::strlen(text)), at, &written);
      Report("chars " + std::to_string(ok) + " " + std::to_string(written));
    } else if (step == "paint") {
      const char* row = next();
      const Coord at = At(row, next());
      const Word attribute = HexWord(next());
      static Word attributes[4096];
      const Dword cells = static_cast<Dword>(std::atoi(next()));
      for (Dword cell = 0; cell < cells && cell < 4096; ++cell) {
        attributes[cell] = attribute;
      }
      Dword written = 0;
      const Bool ok = WriteConsoleOutputAttribute(Output(), attributes, cells, at, &written);
      Report("paint " + std::to_string(ok) + " " + std::to_string(written));
    } else if (step == "clear") {
      ClearScreen();
    } else if (step == "pipe" || step == "pipebytes") {
      char bytes[16];
      Dword available = 99;
      Dword read = 99;
      const bool withBytes = step == "pipebytes";
      const Bool ok = PeekNamedPipe(Input(), withBytes ? bytes : nullptr, withBytes ? 16 : 0, &read,
                                    &available, nullptr);
      Report("pipe " + std::to_string(ok) + " " + std::to_string(ok ? available : 0) + " " +
             std::to_string(ok ? 0 : GetLastError()));
    } else if (step == "sleep") {
      ::usleep(static_cast<useconds_t>(std::atoi(next())) * 1000);
    } else if (step == "fault") {
      *static_cast<volatile int*>(nullptr) = 1;
    } else if (step == "abort") {
      std::abort();
    } else if (step == "return") {
      std::exit(0);
    } else {
      Report("unknown step " + step);
    }
  }
  ExitProcess(0);
}
