#include "platform/posix/message_box_drawing.hpp"

#include <cstddef>

#include "platform/posix/descriptor_io.hpp"

namespace platform::posix {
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

// A byte that continues a UTF-8 character takes no column of its own.
bool StartsCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

std::uint32_t ColumnsOf(Span span) {
  std::uint32_t columns = 0;
  for (const char* place = span.begin; place < span.end; ++place) {
    columns += StartsCharacter(*place) ? 1 : 0;
  }
  return columns;
}

// The longest start of span that takes at most columns columns.
Span CutToColumns(Span span, std::uint32_t columns) {
  const char* place = span.begin;
  std::uint32_t taken = 0;
  while (place < span.end) {
    if (StartsCharacter(*place)) {
      if (taken == columns) {
        break;
      }
      ++taken;
    }
    ++place;
  }
  return {span.begin, place};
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

  // Text from outside reaches the terminal as text only: a control character could
  // move the cursor, change colours or worse.
  void PutShown(Span span) {
    for (const char* place = span.begin; place < span.end; ++place) {
      const auto byte = static_cast<unsigned char>(*place);
      if (byte == '\t') {
        Put(' ');
      } else {
        Put(byte < 32 || byte == 127 ? '?' : *place);
      }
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

}  // namespace platform::posix
