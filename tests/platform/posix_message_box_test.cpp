// How the posix layer draws a message box: a closed frame of rows of one width, inside
// the terminal, with the caption in its top edge and nothing of the text that could
// act on the terminal.
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/posix/message_box_drawing.hpp"

namespace {

using platform::posix::BoxButtons;
using platform::posix::BoxContent;
using platform::posix::TerminalSize;

// One match of the pattern in Draw: the position a cursor move names, counted from 1 as terminals
// count, and the text that follows it. The text is kept as raw bytes, so its size can exceed the
// columns it fills.
struct DrawnRow {
  std::uint32_t row;
  std::uint32_t column;
  std::string text;
};

// The rows as drawn: each starts with a cursor move.
std::vector<DrawnRow> Draw(TerminalSize size, const BoxContent& content) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  // The drawing is finished before anything is read, on the same thread, so all of it has to fit
  // in the pipe's buffer; otherwise the write would wait forever for a reader.
  EXPECT_TRUE(platform::posix::DrawMessageBox(ends[1], size, content));
  ::close(ends[1]);
  std::string output;
  char chunk[4096];
  // Reading ends when read returns 0, which a pipe gives only once its writing end is closed. That
  // is why the close comes before this loop.
  for (ssize_t count; (count = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
    output.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(ends[0]);
  std::vector<DrawnRow> rows;
  // Takes row, column and everything up to the next escape: "\x1b[3;5H+- x" gives row 3, column 5
  // and "+- x". Output that follows no such move lands in no row.
  const std::regex move("\x1b\\[(\\d+);(\\d+)H([^\x1b]*)");
  for (std::sregex_iterator match(output.begin(), output.end(), move), end; match != end; ++match) {
    rows.push_back({static_cast<std::uint32_t>(std::stoul((*match)[1])),
                    static_cast<std::uint32_t>(std::stoul((*match)[2])), (*match)[3]});
  }
  return rows;
}

// A C1 control character: a byte from 0x80 to 0x9F that continues no UTF-8 character
// (it follows no byte from 0xC0 on, nor another continuation byte), or C2 80 to C2 9F.
bool HoldsC1Control(const std::string& text) {
  for (std::size_t index = 0; index < text.size(); ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    const auto before = index > 0 ? static_cast<unsigned char>(text[index - 1]) : 0;
    const bool continues = before >= 0xC0 || (before & 0xC0) == 0x80;
    // In E2 80 9B both later bytes continue a character and neither follows C2, so the text
    // passes. In C2 9B the second byte continues one too, but its lead C2 makes it a control. A 9B
    // at the very start has 0 before it and counts as a lone control.
    if (byte >= 0x80 && byte <= 0x9F && (!continues || before == 0xC2)) {
      return true;
    }
  }
  return false;
}

std::size_t ColumnsOf(const std::string& text) {
  std::size_t columns = 0;
  for (const char byte : text) {
    // Counts the bytes that start a character, so C3 A4 is one column. This holds for characters
    // one column wide, as those in the cases are.
    columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
  }
  return columns;
}

struct BoxCase {
  // Becomes the end of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  TerminalSize size;
  std::string text;
  const char* caption;
  BoxButtons buttons;
  bool question;
};

class BoxDrawingTest : public testing::TestWithParam<BoxCase> {};

TEST_P(BoxDrawingTest, IsAClosedFrameOfEvenRowsInsideTheTerminal) {
  const BoxCase& box = GetParam();
  const std::vector<DrawnRow> rows =
      Draw(box.size, {box.text.c_str(), box.caption, box.buttons, box.question});
  // Stops here on too few rows, since the checks below index the first row and the last but one.
  ASSERT_GE(rows.size(), 5u);
  const std::size_t width = ColumnsOf(rows[0].text);
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const DrawnRow& row = rows[index];
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.row, rows[0].row + index);
    EXPECT_EQ(row.column, rows[0].column);
    EXPECT_EQ(ColumnsOf(row.text), width);
    // The cast matters where char is signed: without it the bytes of UTF-8 characters would be
    // negative and count as below 32.
    for (const char byte : row.text) {
      EXPECT_FALSE(static_cast<unsigned char>(byte) < 32 || byte == 127) << int(byte);
    }
    EXPECT_FALSE(HoldsC1Control(row.text));
    const bool edge = index == 0 || index + 1 == rows.size();
    EXPECT_EQ(row.text.substr(0, 2), edge ? "+-" : "| ");
    EXPECT_EQ(row.text.substr(row.text.size() - 2), edge ? "-+" : " |");
  }
  // Columns count from 1: a box at column 1 that is 80 wide ends at 1 - 1 + 80 = 80, which just
  // fits.
  EXPECT_LE(rows[0].column - 1 + width, box.size.columns);
  EXPECT_LE(rows.back().row, box.size.rows);
  const std::string buttons = box.buttons == BoxButtons::Ok ? "[ OK: Enter ]" : "[ No: n ]";
  EXPECT_NE(rows[rows.size() - 2].text.find(buttons), std::string::npos);
  if (box.caption != nullptr && *box.caption != 0) {
    // The caption's start, with a control character shown as '?'.
    std::string start = std::string(box.caption).substr(0, 3);
    for (char& byte : start) {
      // The caption "\x1b]0;t\a" is looked for as "?]0". Bytes from 0x80 on stay as they are, so
      // the two bytes of a UTF-8 caption are compared unchanged.
      byte = static_cast<unsigned char>(byte) < 32 ? '?' : byte;
    }
    EXPECT_EQ(rows[0].text.substr(0, 3), "+- ");
    EXPECT_EQ(rows[0].text.compare(3, start.size(), start), 0) << rows[0].text;
  }
}

// Has no blank to break at, so a terminal of 80 columns forces a break inside the word.
const std::string LongLine(300, 'w');

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxDrawingTest,
    testing::Values(
        BoxCase{"Plain", {80, 25}, "The files are ready.", " ", BoxButtons::Ok, false},
        BoxCase{"Question", {80, 25}, "Keep going?", "Question", BoxButtons::YesNo, true},
        BoxCase{"LineEnds", {80, 25}, "one\r\ntwo\nthree\rfour\n", "Lines", BoxButtons::Ok, false},
        BoxCase{"LongLineWrapped", {80, 25}, LongLine, "Long", BoxButtons::YesNo, true},
        BoxCase{"LongCaptionCut",
                {40, 25},
                "x",
                "A caption far wider than the terminal is",
                BoxButtons::Ok,
                false},
        BoxCase{"ControlCharacters",
                {80, 25},
                "bell\a tab\t escape\x1b[2J del\x7f",
                "\x1b]0;t\a",
                BoxButtons::Ok,
                false},
        // A lone CSI, CSI in UTF-8, NEL, and a character whose UTF-8 form ends in 9B.
        BoxCase{"C1ControlCharacters",
                {80, 25},
                "csi\x9b"
                "31m utf8\xc2\x9b"
                "31m nel\x85 quote\xe2\x80\x9b",
                "Cap\xc2\x9d"
                "0;t\x9c",
                BoxButtons::YesNo,
                true},
        BoxCase{"Utf8",
                {30, 25},
                "\xC3\xA4\xC3\xB6\xC3\xBC " + std::string(40, 'x'),
                "\xC3\x9F",
                BoxButtons::YesNo,
                false},
        BoxCase{"TallerThanTheTerminal",
                {80, 10},
                std::string(40, '\n'),
                "Tall",
                BoxButtons::Ok,
                false},
        BoxCase{"EmptyText", {80, 25}, "", "", BoxButtons::YesNo, true}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

TEST(BoxDrawing, ShowsC1ControlsAsQuestionMarksAndOtherCharactersAsTheyAre) {
  // The literals are split because a hex escape takes every hex digit after it: "\x9b" followed
  // directly by "b" would be read as one longer number.
  const std::vector<DrawnRow> rows = Draw({80, 25}, {"a\x9b"
                                                     "b\xc2\x85"
                                                     "c\xe2\x80\x9b"
                                                     "d\xc3\xa4",
                                                     "Text", BoxButtons::Ok, false});
  ASSERT_GE(rows.size(), 3u);
  // Fourteen bytes: 2 for the frame, 5 for "a?b?c", 3 for the quote, 1 for "d", 2 for the umlaut
  // and 1 blank. C2 85 becomes a single question mark, not one for each byte.
  EXPECT_EQ(rows[2].text.substr(0, 14),
            "| a?b?c\xe2\x80\x9b"
            "d\xc3\xa4 ")
      << rows[2].text;
}

TEST(BoxDrawing, KeepsEveryWordOfAWrappedText) {
  std::string text;
  for (int word = 0; word < 60; ++word) {
    // Numbered words make a lost or swapped one show. Every seventh, from w6 on, ends its line, so
    // the text has both given line ends and lines to wrap.
    text.append(1, 'w').append(std::to_string(word)).append(1, word % 7 == 6 ? '\n' : ' ');
  }
  std::string shown;
  for (const DrawnRow& row : Draw({40, 60}, {text.c_str(), "Words", BoxButtons::Ok, false})) {
    // Drops the two bytes of frame at either end, leaving the row's content with its padding.
    shown += row.text.substr(2, row.text.size() - 4);
  }
  std::string expected = text;
  std::string kept;
  for (const char byte : shown) {
    if (byte != ' ') {
      kept.push_back(byte);
    }
  }
  for (std::size_t place; (place = expected.find_first_of(" \n")) != std::string::npos;) {
    expected.erase(place, 1);
  }
  // A search rather than a comparison, because the rows also hold the caption, the edges' dashes
  // and the button. Blanks are gone from both sides, so neither padding nor the places of the
  // breaks matter, but the words must follow one another without a gap.
  EXPECT_NE(kept.find(expected), std::string::npos) << kept;
}

}  // namespace
