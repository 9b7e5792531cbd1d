// How a message box looks on a terminal: a frame with the caption in its top edge,
// the text, and a row of buttons that name their keys, drawn on the terminal's
// alternate screen so that what was on the screen before comes back when it closes.
#pragma once

#include "platform/platform.hpp"
#include "platform/posix/terminal.hpp"

namespace cotter::platform::posix {

enum class BoxButtons : std::uint8_t { Ok, YesNo };

struct BoxContent {
  const char* text;     // lines end at LF, CR LF or CR; nullptr for none
  const char* caption;  // nullptr for none
  BoxButtons buttons;
  bool question;  // marked with "(?)" before the text
};

// Switches to the alternate screen and draws the box in the middle of it, with one
// write where it fits in one. Control characters of the text and caption (C0, DEL and
// C1, also in UTF-8) are shown as '?', never sent to the terminal. False when the
// terminal took not all of it.
bool DrawMessageBox(int terminal, TerminalSize size, const BoxContent& content);
// Back to the screen as it was before the box.
void RemoveMessageBox(int terminal);

}  // namespace cotter::platform::posix
