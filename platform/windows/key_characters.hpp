// The characters of the keys that a console may report without one.
//
// A Windows console gives Escape, Enter, Tab and Backspace their control characters
// (1B, 0D, 09, 08) when neither Ctrl nor Alt is held; Wine's console gives some of them
// character 0 (Escape, as measured), so a program that waits for character 27 would
// wait for ever. Apart from the system headers, so that it can be tested on its own.
#pragma once

#include "platform/platform.hpp"

namespace cotter::platform::windows {

// Gives each key record of the count records that carries character 0 for one of
// those keys, held without Ctrl and Alt, the character that the key types.
void FillInKeyCharacters(InputRecord* records, Dword count);

}  // namespace cotter::platform::windows
