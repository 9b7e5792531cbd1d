// The state of the simulated process, shared by the files of the simulated layer.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/simulated/simulated.hpp"

namespace cotter::platform::simulated {

struct ProcessState {
  Stream standardInput = Stream::Console;
  Stream standardOutput = Stream::Console;
  platform::Dword inputMode = 0x1F7;  // a fresh console's: line input, echo, processing and more
  platform::Dword outputMode =
      platform::ENABLE_PROCESSED_OUTPUT | platform::ENABLE_WRAP_AT_EOL_OUTPUT;
  std::string consoleOutput;
  std::string fileOutput;
  std::string inputFile;  // what standard input holds when it is a file
  std::size_t inputFilePosition = 0;
  bool inputPipeOpen = false;         // standard input is a pipe whose writer may send more
  std::size_t outputRoom = SIZE_MAX;  // what the file of standard output takes yet
  platform::Dword outputError = 0;    // how a write beyond it fails
  bool runtimeOutput = false;  // the process has a C runtime whose stream takes standard output
  std::string runtimeHeld;     // what that stream holds
  platform::Dword lastError = platform::ERROR_SUCCESS;
};

ProcessState& Process();

// Named files in memory and the handles open on them.
struct OpenFile {
  std::string name;
  platform::Dword access;
  std::size_t position;
};

struct FileSystem {
  std::map<std::string, std::string> files;
  std::map<std::uintptr_t, OpenFile> open;  // by handle value
  std::uintptr_t nextHandle = 0x1000;
};

FileSystem& Files();
// The file open under a handle, or nullptr.
OpenFile* OpenFileOf(platform::Handle handle);

// True when the handle is a console handle of the simulated process.
bool IsConsole(platform::Handle handle);
// The console mode of a console handle, or nullptr.
platform::Dword* ConsoleModeOf(platform::Handle handle);

// Events queued to arrive at a call of this operation whose time has come join the
// input queue; every call made calls it first.
void LetEventsArrive(Operation operation);

// Sets the last error to code and gives 0, a failed operation's result.
platform::Bool Fail(platform::Dword code);

// Bytes that reach the console.
void WriteToScreen(const std::string& bytes);
// Puts console output into the screen buffer's cells at the cursor.
void PutOnScreen(const std::string& bytes);

// Each part of the simulated process that keeps state of its own gives it back to
// its first value here; Reset calls them all.
void ResetFiles();
void ResetConsoleInput();
void ResetScreen();
void ResetClock();
void ResetErrorTexts();
void ResetCommandLine();
void ResetMessageBoxes();

}  // namespace cotter::platform::simulated
