#include "platform/posix/message_box_drawing.hpp"

#include <cstddef>

#include "platform/posix/descriptor_io.hpp"

namespace cotter::platform::posix {
namespace {

constexpr char EnterBoxScreen[] = "\x1b[?1049h\x1b[H\x1b[2J";
constexpr char LeaveBoxScreen[] = "\x1b[?1049l";
constexpr char QuestionMark[] = "(?) ";
constexpr std::uint32_t QuestionIndent = sizeof QuestionMark - 1;
// As wide as the mark: what stands under it on the lines after the first.
constexpr char QuestionBlanks[] = "    ";
static_assert(sizeof QuestionBlanks == sizeof QuestionMark);
constexpr char OkButton[] = "[ OK: Enter ]";
constexpr char YesNoButtons[] = "[ Yes: y ]   [ No: n ]";
// The frame's left edge and blank, and blank and right edge, around each row.
constexpr std::uint32_t FrameColumns = 4;
// Top edge, blank, blank, buttons, bottom edge: the rows besides the text's.
constexpr std::uint32_t FrameRows = 5;

struct Span {
  const char* begin;
  const char* end;
};

bool ContinuesCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of the character at place, which takes one column: a UTF-8 sequence
// whole, or else one byte. A byte that no whole sequence holds (a lone continuation
// byte, a cut sequence, a byte of another code page) is a character of its own, as a
// terminal shows it.
std::size_t CharacterLength(const char* place, const char* end) {
  const auto lead = static_cast<unsigned char>(*place);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 1;
  if (length > static_cast<std::size_t>(end - place)) {
    return 1;
  }
  for (std::size_t index = 1; index < length; ++index) {
    if (!ContinuesCharacter(place[index])) {
      return 1;
    }
  }
  return length;
}

std::uint32_t ColumnsOf(Span span) {
  std::uint32_t columns = 0;
  for (const char* place = span.begin; place < span.end;
       place += CharacterLength(place, span.end)) {
    ++columns;
  }
  return columns;
}

// The longest start of span that takes at most columns columns.
Span CutToColumns(Span span, std::uint32_t columns) {
  const char* place = span.begin;
  for (std::uint32_t taken = 0; place < span.end && taken < columns; ++taken) {
    place += CharacterLength(place, span.end);
  }
  return {span.begin, place};
}

// A control character, which could move the cursor, change colours or worse: C0 and
// DEL, and C1 (0x80 to 0x9F) as a byte of its own or in its UTF-8 form, C2 80 to C2 9F.
bool IsControl(const char* character, std::size_t length) {
  const auto first = static_cast<unsigned char>(character[0]);
  if (length == 1) {
    return first < 32 || first == 127 || (first >= 0x80 && first <= 0x9F);
  }
  return length == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F;
}

const char* EndOfText(const char* text) {
  while (*text != 0) {
    ++text;
  }
  return text;
}

// Hands visit every row of text: its lines, each cut into pieces of at most width
// columns. Lines end at LF, CR LF or a lone CR; an absent text is one empty row.
template <typename Visit>
void ForEachRow(const char* text, std::uint32_t width, Visit visit) {
  const char* line = text != nullptr ? text : "";
  while (true) {
    const char* end = line;
    while (*end != 0 && *end != '\n' && *end != '\r') {
      ++end;
    }
    Span rest{line, end};
    do {
      const Span row = CutToColumns(rest, width);
      visit(row);
      rest.begin = row.end;
    } while (rest.begin < rest.end);
    if (*end == 0) {
      return;
    }
    line = end + (end[0] == '\r' && end[1] == '\n' ? 2 : 1);
  }
}

// Gathers what is drawn so that it reaches the terminal in as few writes as it can.
struct TerminalWriter {
  int terminal;
  bool complete = true;
  std::size_t used = 0;
  char bytes[4096]{};

  void Flush() {
    Dword written = 0;
    if (used != 0 && !WriteAll(terminal, bytes, static_cast<Dword>(used), &written)) {
      complete = false;
    }
    used = 0;
  }

  void Put(char byte) {
    if (used == sizeof bytes) {
      Flush();
    }
    bytes[used++] = byte;
  }

  void Put(const char* text) {
    for (; *text != 0; ++text) {
      Put(*text);
    }
  }

  void PutRepeated(char byte, std::uint32_t times) {
    for (; times > 0; --times) {
      Put(byte);
    }
  }

  void PutNumber(std::uint32_t value) {
    if (value >= 10) {
      PutNumber(value / 10);
    }
    Put(static_cast<char>('0' + value % 10));
  }

  // Text from outside reaches the terminal as text only, every control character as
  // '?' but the tab, as a blank.
  void PutShown(Span span) {
    for (const char* place = span.begin; place < span.end;) {
      const std::size_t length = CharacterLength(place, span.end);
      if (*place == '\t') {
        Put(' ');
      } else if (IsControl(place, length)) {
        Put('?');
      } else {
        for (std::size_t index = 0; index < length; ++index) {
          Put(place[index]);
        }
      }
      place += length;
    }
  }

  void MoveTo(std::uint32_t row, std::uint32_t column) {
    Put("\x1b[");
    PutNumber(row);
    Put(';');
    PutNumber(column);
    Put('H');
  }
};

struct Layout {
  std::uint32_t inner;      // columns between the frame's blanks
  std::uint32_t textWidth;  // columns of a text row, after the question mark's
  std::uint32_t textRows;   // rows of text drawn
  std::uint32_t top;        // the frame's first row and column, from 1
  std::uint32_t left;
};

Layout LayOut(TerminalSize size, const BoxContent& content, Span caption, Span buttons) {
  const std::uint32_t indent = content.question ? QuestionIndent : 0;
  const std::uint32_t widest =
      size.columns > FrameColumns + indent + 1 ? size.columns - FrameColumns : indent + 1;
  Layout layout{};
  layout.textWidth = widest - indent;
  std::uint32_t longest = 0;
  std::uint32_t rows = 0;
  ForEachRow(content.text, layout.textWidth, [&](Span row) {
    const std::uint32_t columns = ColumnsOf(row);
    longest = columns > longest ? columns : longest;
    ++rows;
  });
  std::uint32_t inner = longest + indent;
  const std::uint32_t captionColumns = ColumnsOf(caption) + 2;
  inner = captionColumns > inner ? captionColumns : inner;
  const std::uint32_t buttonColumns = ColumnsOf(buttons);
  inner = buttonColumns > inner ? buttonColumns : inner;
  layout.inner = inner < widest ? inner : widest;
  // A text taller than the screen shows its first rows.
  const std::uint32_t mostRows = size.rows > FrameRows + 1 ? size.rows - FrameRows : 1;
  layout.textRows = rows < mostRows ? rows : mostRows;
  const std::uint32_t height = layout.textRows + FrameRows;
  const std::uint32_t width = layout.inner + FrameColumns;
  layout.top = size.rows > height ? (size.rows - height) / 2 + 1 : 1;
  layout.left = size.columns > width ? (size.columns - width) / 2 + 1 : 1;
  return layout;
}

void PutTopEdge(TerminalWriter& out, const Layout& layout, Span caption) {
  out.Put("+-");
  std::uint32_t filled = 0;
  if (caption.begin != caption.end && layout.inner > 2) {
    const Span shown = CutToColumns(caption, layout.inner - 2);
    out.Put(' ');
    out.PutShown(shown);
    out.Put(' ');
    filled = ColumnsOf(shown) + 2;
  }
  out.PutRepeated('-', layout.inner - filled);
  out.Put("-+");
}

void PutRow(TerminalWriter& out, Span left, Span content, std::uint32_t inner) {
  out.Put("| ");
  out.PutShown(left);
  const Span shown = CutToColumns(content, inner - ColumnsOf(left));
  out.PutShown(shown);
  out.PutRepeated(' ', inner - ColumnsOf(left) - ColumnsOf(shown));
  out.Put(" |");
}

}  // namespace

bool DrawMessageBox(int terminal, TerminalSize size, const BoxContent& content) {
  const char* captionText = content.caption != nullptr ? content.caption : "";
  const Span caption{captionText, EndOfText(captionText)};
  const char* buttonText = content.buttons == BoxButtons::Ok ? OkButton : YesNoButtons;
  const Span buttons{buttonText, EndOfText(buttonText)};
  const Layout layout = LayOut(size, content, caption, buttons);
  const Span nothing{"", ""};
  const Span mark{QuestionMark, QuestionMark + QuestionIndent};
  const Span indent{QuestionBlanks, QuestionBlanks + QuestionIndent};

  TerminalWriter out{terminal};
  out.Put(EnterBoxScreen);
  std::uint32_t row = layout.top;
  out.MoveTo(row++, layout.left);
  PutTopEdge(out, layout, caption);
  out.MoveTo(row++, layout.left);
  PutRow(out, nothing, nothing, layout.inner);
  std::uint32_t textRow = 0;
  ForEachRow(content.text, layout.textWidth, [&](Span piece) {
    if (textRow < layout.textRows) {
      out.MoveTo(row++, layout.left);
      const Span left = !content.question ? nothing : textRow == 0 ? mark : indent;
      PutRow(out, left, piece, layout.inner);
    }
    ++textRow;
  });
  out.MoveTo(row++, layout.left);
  PutRow(out, nothing, nothing, layout.inner);
  out.MoveTo(row++, layout.left);
  const std::uint32_t buttonColumns = ColumnsOf(buttons);
  const std::uint32_t before =
      layout.inner > buttonColumns ? (layout.inner - buttonColumns) / 2 : 0;
  out.Put("| ");
  out.PutRepeated(' ', before);
  const Span shownButtons = CutToColumns(buttons, layout.inner - before);
  out.PutShown(shownButtons);
  out.PutRepeated(' ', layout.inner - before - ColumnsOf(shownButtons));
  out.Put(" |");
  out.MoveTo(row, layout.left);
  out.Put('+');
  out.PutRepeated('-', layout.inner + 2);
  out.Put('+');
  out.Flush();
  return out.complete;
}

void RemoveMessageBox(int terminal) {
  WriteWhole(terminal, LeaveBoxScreen, sizeof LeaveBoxScreen - 1);
}

}  // namespace cotter::platform::posix
