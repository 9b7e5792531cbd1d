// The boundary's records must be the system's records, byte for byte, so that the
// operations of this layer can pass them through unchanged.
#include <cstddef>

#include "platform/windows/system.hpp"

namespace {

using namespace cotter::platform;

// Compares a field's place and size under the same name on both sides. It does not compare types,
// so a signed field against an unsigned one of the same size passes. A nested name such as
// uChar.AsciiChar works too.
#define SAME_FIELD(Ours, Theirs, field)                             \
  static_assert(offsetof(Ours, field) == offsetof(Theirs, field) && \
                sizeof(Ours::field) == sizeof(Theirs::field))

// Both are as wide as a pointer, so the casts through uintptr_t in system.hpp lose no bits.
static_assert(sizeof(Handle) == sizeof(HANDLE));
// The conversion of a Dword pointer to a DWORD pointer in system.hpp rests on this.
static_assert(sizeof(Bool) == sizeof(BOOL) && sizeof(Dword) == sizeof(DWORD));
static_assert(sizeof(Word) == sizeof(WORD) && sizeof(Short) == sizeof(SHORT));

// The size is compared besides the fields, because an extra member or padding at the end would
// move no field and so pass the checks below.
static_assert(sizeof(Coord) == sizeof(COORD));
SAME_FIELD(Coord, COORD, X);
SAME_FIELD(Coord, COORD, Y);

static_assert(sizeof(SmallRect) == sizeof(SMALL_RECT));
SAME_FIELD(SmallRect, SMALL_RECT, Left);
SAME_FIELD(SmallRect, SMALL_RECT, Top);
SAME_FIELD(SmallRect, SMALL_RECT, Right);
SAME_FIELD(SmallRect, SMALL_RECT, Bottom);

// The system fills this record through a cast pointer; were ours shorter, it would write past the
// end.
static_assert(sizeof(ConsoleScreenBufferInfo) == sizeof(CONSOLE_SCREEN_BUFFER_INFO));
SAME_FIELD(ConsoleScreenBufferInfo, CONSOLE_SCREEN_BUFFER_INFO, dwSize);
SAME_FIELD(ConsoleScreenBufferInfo, CONSOLE_SCREEN_BUFFER_INFO, dwCursorPosition);
SAME_FIELD(ConsoleScreenBufferInfo, CONSOLE_SCREEN_BUFFER_INFO, wAttributes);
SAME_FIELD(ConsoleScreenBufferInfo, CONSOLE_SCREEN_BUFFER_INFO, srWindow);
SAME_FIELD(ConsoleScreenBufferInfo, CONSOLE_SCREEN_BUFFER_INFO, dwMaximumWindowSize);

// The day of the week stands between month and day, which matters wherever a SystemTime is
// initialised by position.
static_assert(sizeof(SystemTime) == sizeof(SYSTEMTIME));
SAME_FIELD(SystemTime, SYSTEMTIME, wYear);
SAME_FIELD(SystemTime, SYSTEMTIME, wMonth);
SAME_FIELD(SystemTime, SYSTEMTIME, wDayOfWeek);
SAME_FIELD(SystemTime, SYSTEMTIME, wDay);
SAME_FIELD(SystemTime, SYSTEMTIME, wHour);
SAME_FIELD(SystemTime, SYSTEMTIME, wMinute);
SAME_FIELD(SystemTime, SYSTEMTIME, wSecond);
SAME_FIELD(SystemTime, SYSTEMTIME, wMilliseconds);

static_assert(sizeof(FileTime) == sizeof(FILETIME));
SAME_FIELD(FileTime, FILETIME, dwLowDateTime);
SAME_FIELD(FileTime, FILETIME, dwHighDateTime);

static_assert(sizeof(KeyEventRecord) == sizeof(KEY_EVENT_RECORD));
SAME_FIELD(KeyEventRecord, KEY_EVENT_RECORD, bKeyDown);
SAME_FIELD(KeyEventRecord, KEY_EVENT_RECORD, wRepeatCount);
SAME_FIELD(KeyEventRecord, KEY_EVENT_RECORD, wVirtualKeyCode);
SAME_FIELD(KeyEventRecord, KEY_EVENT_RECORD, wVirtualScanCode);
// A union of a one-byte and a two-byte character at the same offset.
SAME_FIELD(KeyEventRecord, KEY_EVENT_RECORD, uChar);
SAME_FIELD(KeyEventRecord, KEY_EVENT_RECORD, uChar.AsciiChar);
SAME_FIELD(KeyEventRecord, KEY_EVENT_RECORD, uChar.UnicodeChar);
SAME_FIELD(KeyEventRecord, KEY_EVENT_RECORD, dwControlKeyState);

static_assert(sizeof(MouseEventRecord) == sizeof(MOUSE_EVENT_RECORD));
SAME_FIELD(MouseEventRecord, MOUSE_EVENT_RECORD, dwMousePosition);
SAME_FIELD(MouseEventRecord, MOUSE_EVENT_RECORD, dwButtonState);
SAME_FIELD(MouseEventRecord, MOUSE_EVENT_RECORD, dwControlKeyState);
SAME_FIELD(MouseEventRecord, MOUSE_EVENT_RECORD, dwEventFlags);

// The system's three records here have one member each, so the size says enough.
static_assert(sizeof(WindowBufferSizeRecord) == sizeof(WINDOW_BUFFER_SIZE_RECORD));
static_assert(sizeof(MenuEventRecord) == sizeof(MENU_EVENT_RECORD));
static_assert(sizeof(FocusEventRecord) == sizeof(FOCUS_EVENT_RECORD));

// Arrays of these are passed to the system, so the size is also the step from one record to the
// next.
static_assert(sizeof(InputRecord) == sizeof(INPUT_RECORD));
SAME_FIELD(InputRecord, INPUT_RECORD, EventType);
SAME_FIELD(InputRecord, INPUT_RECORD, Event);
SAME_FIELD(InputRecord, INPUT_RECORD, Event.KeyEvent);
SAME_FIELD(InputRecord, INPUT_RECORD, Event.MouseEvent);
SAME_FIELD(InputRecord, INPUT_RECORD, Event.WindowBufferSizeEvent);
SAME_FIELD(InputRecord, INPUT_RECORD, Event.MenuEvent);
SAME_FIELD(InputRecord, INPUT_RECORD, Event.FocusEvent);

}  // namespace
