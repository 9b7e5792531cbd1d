// Handles on Linux: each handle names a record of one static table. The first three
// records are the standard streams; the rest are free until a file is opened.
#pragma once

#include "platform/platform.hpp"

namespace cotter::platform::posix {

// Whether the descriptor is a terminal is asked once, when it is first needed.
enum class Medium : std::uint8_t { NotYetKnown, Terminal, Stream };

struct HandleRecord {
  // -1: the record is free, or its standard stream is one that the process was started
  // without, as far as the layer has seen. The records after the standard streams'
  // start free.
  int descriptor = -1;
  Medium medium = Medium::NotYetKnown;
  Dword consoleMode = 0;  // the console mode of a terminal, as the library sets and reads it
  // GENERIC_READ and GENERIC_WRITE where a file was opened without them: the transfers
  // that its handle refuses, as Win32 refuses them. The standard streams refuse none.
  Dword refusedAccess = 0;
};

inline constexpr std::uint32_t StandardRecordCount = 3;
inline constexpr std::uint32_t RecordCount = 64;

// The record that a handle names, or nullptr when it names none.
HandleRecord* RecordOf(Handle handle);
Handle HandleOf(const HandleRecord& record);
HandleRecord& StandardRecord(int descriptor);
// A record that names nothing and is not a standard stream's, or nullptr when all are
// taken.
HandleRecord* FreeRecord();

// True when the record is a terminal: the posix layer's console. A standard stream
// found closed names nothing from then on.
bool IsTerminal(HandleRecord& record);

// What the layer does before it first makes a descriptor of its own (a file opened, the
// controlling terminal, a pipe): a standard stream that the process was started
// without gets /dev/null on its number, so that the new descriptor cannot take the
// number and receive what was meant for the stream. Its handle names nothing from then
// on, as on Windows, where such a stream has no handle.
void HoldStandardNumbers();

// The record of a console handle (a terminal's), or nullptr with the last error set.
HandleRecord* ConsoleRecordOf(Handle console);

// The record of a handle that allows the transfer (GENERIC_READ, GENERIC_WRITE or, to
// close it, none), or nullptr with the last error set.
HandleRecord* StreamRecordOf(Handle handle, Dword transfer);

}  // namespace cotter::platform::posix
