// The boundary's constants must have the system's values. The system headers define
// them as macros of the same names, so each of ours is given a second name before
// those headers are read, and the two are compared afterwards.
#include "platform/platform.hpp"

// clang-format off
#define BOUNDARY_CONSTANTS(X)                                                                    \
  X(STD_INPUT_HANDLE) X(STD_OUTPUT_HANDLE) X(STD_ERROR_HANDLE) X(ENABLE_PROCESSED_INPUT)         \
  X(ENABLE_LINE_INPUT) X(ENABLE_ECHO_INPUT) X(ENABLE_PROCESSED_OUTPUT)                           \
  X(ENABLE_WRAP_AT_EOL_OUTPUT) X(KEY_EVENT) X(MOUSE_EVENT) X(WINDOW_BUFFER_SIZE_EVENT)           \
  X(MENU_EVENT) X(FOCUS_EVENT) X(RIGHT_ALT_PRESSED) X(LEFT_ALT_PRESSED) X(RIGHT_CTRL_PRESSED)    \
  X(LEFT_CTRL_PRESSED) X(SHIFT_PRESSED) X(NUMLOCK_ON) X(SCROLLLOCK_ON) X(CAPSLOCK_ON)            \
  X(ENHANCED_KEY) X(VK_BACK) X(VK_TAB) X(VK_RETURN) X(VK_SHIFT) X(VK_CONTROL) X(VK_MENU)         \
  X(VK_CAPITAL) X(VK_ESCAPE) X(VK_SPACE) X(VK_PRIOR) X(VK_NEXT) X(VK_END) X(VK_HOME) X(VK_LEFT)  \
  X(VK_UP) X(VK_RIGHT) X(VK_DOWN) X(VK_INSERT) X(VK_DELETE) X(VK_ADD) X(VK_SUBTRACT) X(VK_F1)    \
  X(VK_F10) X(VK_F11) X(VK_F12) X(VK_NUMLOCK) X(VK_SCROLL) X(VK_OEM_PLUS) X(VK_OEM_MINUS)        \
  X(GENERIC_READ) X(GENERIC_WRITE) X(CREATE_ALWAYS) X(OPEN_EXISTING) X(FILE_ATTRIBUTE_NORMAL)    \
  X(FORMAT_MESSAGE_ALLOCATE_BUFFER) X(FORMAT_MESSAGE_IGNORE_INSERTS)                             \
  X(FORMAT_MESSAGE_FROM_SYSTEM) X(INFINITE) X(MB_OK) X(MB_YESNO) X(MB_ICONQUESTION) X(IDOK)      \
  X(IDYES) X(IDNO) X(ERROR_SUCCESS) X(ERROR_FILE_NOT_FOUND) X(ERROR_PATH_NOT_FOUND)              \
  X(ERROR_TOO_MANY_OPEN_FILES) X(ERROR_ACCESS_DENIED) X(ERROR_INVALID_HANDLE)                    \
  X(ERROR_NOT_ENOUGH_MEMORY) X(ERROR_WRITE_FAULT) X(ERROR_READ_FAULT)                            \
  X(ERROR_SHARING_VIOLATION) X(ERROR_HANDLE_EOF) X(ERROR_NOT_SUPPORTED) X(ERROR_FILE_EXISTS)     \
  X(ERROR_INVALID_PARAMETER) X(ERROR_BROKEN_PIPE) X(ERROR_DISK_FULL)                             \
  X(ERROR_INSUFFICIENT_BUFFER) X(ERROR_INVALID_NAME) X(ERROR_DIR_NOT_EMPTY)                      \
  X(ERROR_ALREADY_EXISTS) X(ERROR_FILENAME_EXCED_RANGE) X(ERROR_NO_DATA)                         \
  X(ERROR_PIPE_NOT_CONNECTED) X(ERROR_MR_MID_NOT_FOUND) X(ERROR_INVALID_WINDOW_HANDLE)
// clang-format on

#define SECOND_NAME(name) constexpr auto boundary_##name = platform::name;
namespace {
// Each name becomes a constant such as boundary_VK_TAB, holding platform::VK_TAB. This has to
// stand above the include of windows.h: below it, the preprocessor would replace VK_TAB inside
// platform::VK_TAB by the system's number, and the line would no longer compile.
BOUNDARY_CONSTANTS(SECOND_NAME)
}  // namespace

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The pasted and the quoted name stay as written, while the one in parentheses is expanded to the
// system's value. The macro must therefore get its names straight from the list: one more macro in
// between would expand them first, and boundary_ would be pasted to a number.
#define SAME_VALUE(name) static_assert(boundary_##name == (name), #name);
// A value that differs stops the build with the constant's name as the message, and nothing of
// this remains at run time. A constant new to the boundary is compared once its name is in the
// list.
BOUNDARY_CONSTANTS(SAME_VALUE)
