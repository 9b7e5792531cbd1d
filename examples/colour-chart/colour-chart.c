// colour-chart: all 256 attribute words of SetColors, drawn in place on the screen.
//
// The attribute word gives a cell its colours: the foreground in its low four bits,
// the background in the four above them, one of 16 colours each (ColorBlue,
// ColorYellow …; ColorWhite | ColorBlue << 4 is white on blue). The chart shows each
// word in its own colours: foregrounds across, backgrounds down.
//
// It shows how to
//   - ask the size of the screen buffer (GetBufferSize) before drawing on it;
//   - clear the screen (ClearScreen) and put the cursor where the next text goes
//     (MoveCursor, rows and columns counted from 0);
//   - keep the colours in force (GetColors) and put them back at the end.
// Output to a file or a pipe has no screen: its size is 0 x 0, and the chart says so.
#include <cotter/cotter.h>

enum {
  // Each cell is a blank and two hexadecimal digits; a row starts with its label.
  CellWidth = 3,
  LabelWidth = 3,
  ChartWidth = LabelWidth + 16 * CellWidth,
  // The row of background 0, under the title and the row of foregrounds.
  TopRow = 2,
  // The title, the row of foregrounds, the 16 rows of backgrounds, a blank row and the
  // last line.
  ChartHeight = 20
};

static const char HexDigits[] = "0123456789ABCDEF";

// The row of foreground digits over the chart, each over the second digit of its cells.
static void DrawHeading(uint8_t left) {
  MoveCursor(TopRow - 1, left + LabelWidth);
  for (uint32_t foreground = 0; foreground < 16; ++foreground) {
    PutText("  ");
    PutChar(HexDigits[foreground]);
  }
}

// The background's digit at the start of its row.
static void DrawLabel(uint8_t left, uint32_t background) {
  MoveCursor((uint8_t)(TopRow + background), left);
  PutChar(HexDigits[background]);
  PutText(": ");
}

// The cell of one attribute word: in the row of its background and the column of its
// foreground, in its own colours.
static void DrawCell(uint8_t left, uint32_t background, uint32_t foreground) {
  const uint16_t attribute = (uint16_t)(background << 4 | foreground);
  MoveCursor((uint8_t)(TopRow + background), (uint8_t)(left + LabelWidth + CellWidth * foreground));
  SetColors(attribute);
  PutChar(' ');
  PutHexSized(attribute, 1);
}

void EntryRoutine(void) {
  const BufferSize size = GetBufferSize();
  if (size.columns < ChartWidth || size.rows < ChartHeight) {
    PutText("The chart needs a screen of ");
    PutUnsigned(ChartWidth);
    PutText(" x ");
    PutUnsigned(ChartHeight);
    PutText("; this one is ");
    PutUnsigned((uint32_t)size.columns);
    PutText(" x ");
    PutUnsigned((uint32_t)size.rows);
    PutText(".");
    PutNewLine();
    return;
  }
  const uint16_t original = GetColors();
  ClearScreen();

  // The chart stands in the middle of the buffer's width, from its top row; MoveCursor
  // reaches the columns up to 255.
  const int32_t width = size.columns < 255 ? size.columns : 255;
  const uint8_t left = (uint8_t)((width - ChartWidth) / 2);
  MoveCursor(0, left);
  PutText("Foreground across, background down");
  DrawHeading(left);
  for (uint32_t background = 0; background < 16; ++background) {
    DrawLabel(left, background);
  }
  // Column by column, each foreground on every background: Wine's console, drawing on
  // a terminal, loses the background of a cell in light gray (foreground 7) that
  // follows one of another foreground on the same background, as a row drawn across
  // would have it.
  for (uint32_t foreground = 0; foreground < 16; ++foreground) {
    for (uint32_t background = 0; background < 16; ++background) {
      DrawCell(left, background, foreground);
    }
  }

  SetColors(original);
  MoveCursor(ChartHeight - 1, 0);
  PutText("The colours in force were ");
  PutHexSized(original, 1);
  PutText(", and are again.");
  PutNewLine();
}
