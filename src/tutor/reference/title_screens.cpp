/*
 * Paints the opening screens by writing coloured blanks and laying text over them, so later calls
 * overwrite earlier ones and the order of painting matters. Text and background colours are
 * console state that carries over from one write to the next. ShowTitleBar clears and fills the
 * top and bottom rows, and ShowIntroduction opens a window between them and leaves it open.
 * ShowPlanOfAction then clears and reuses that window, so it must come after.
 */
#include "tutor/reference/title_screens.h"

#include <array>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/reference_pages.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {

namespace {

// Indexed by the weekday number, 0 for Sunday.
constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr std::uint8_t kSmallSquare = 254;
constexpr std::uint8_t kRightTriangle = 16;

// Writes `count` blanks from (column, row) in the current colours.
void WriteBlanks(int column, int row, int count) {
  GoTo(column, row);
  for (int i = 0; i < count; ++i) pc::WriteChar(' ');
}

// Paints columns `from` to `to` of `row` with blanks on `background`.
void Paint(int row, int from, int to, int background) {
  SetBackground(background);
  // Both end columns are painted, hence the + 1: 35 to 36 writes two blanks.
  WriteBlanks(from, row, to - from + 1);
}

}  // namespace

std::string FormatBarDate(const pc::SystemDateValue& date) {
  std::string text;
  // A weekday outside 0..6 leaves the name out, but the space after it stays.
  if (date.weekday < kWeekdays.size()) text += kWeekdays[date.weekday];
  text += ' ';
  text += std::to_string(date.day);
  text += ' ';
  // Months count from 1, so month 3 reads kMonths[2], "Mar"; the test keeps 0 from wrapping round
  // to a huge index.
  if (date.month >= 1 && date.month <= kMonths.size()) text += kMonths[date.month - 1U];
  text += ' ';
  text += std::to_string(date.year);
  return text;
}

void ShowTitleBar() {
  SetBackground(colour::kBlack);
  pc::ClearWindow();
  pc::SetTextColour(colour::kWhite);
  SetBackground(colour::kBlue);
  WriteBlanks(1, 1, 79);
  WriteAt(60, 1, FormatBarDate(pc::SystemDate()));
  WriteAt(25, 1, colour::kWhite, "ZANDOR");
  WriteAt(2, 1, "Pellworth");
  // Stops at column 79, because a character in the last cell of the bottom row would scroll the
  // screen.
  WriteBlanks(1, 25, 79);
  WriteAt(2, 25, colour::kYellow,
          "  -HELP    -EQUATIONS    -DEFINITIONS    -DERIVATIONS    -NOTICE     -ESCAPE");
  // The yellow legend leaves gaps before its dashes, and the key names go into them afterwards in
  // light cyan: F2 fills columns 11 and 12, just before the dash in column 13.
  pc::SetTextColour(colour::kLightCyan);
  WriteAt(2, 25, "F1");
  WriteAt(11, 25, "F2");
  WriteAt(25, 25, "F3");
  WriteAt(41, 25, "F4");
  WriteAt(57, 25, "F5");
  WriteAt(68, 25, "ESC");
}

void ShowIntroduction() {
  // The frame takes one cell on each side, which leaves 77 columns by 21 rows for the picture.
  OpenFramedWindow(1, 2, 79, 24, colour::kBlack);
  pc::SetTextColour(colour::kLightBlue);
  // The backdrop: grey sky, cyan middle, blue ground; row 21 stays black.
  for (int row = 1; row <= 7; ++row) Paint(row, 1, 77, colour::kLightGrey);
  for (int row = 8; row <= 18; ++row) Paint(row, 1, 77, colour::kCyan);
  for (int row = 19; row <= 20; ++row) Paint(row, 1, 77, colour::kBlue);
  // In black: the base, the post, and a slope stepping right every second row.
  Paint(19, 16, 54, colour::kBlack);
  Paint(18, 14, 56, colour::kBlack);
  for (int row = 3; row <= 18; ++row) Paint(row, 35, 36, colour::kBlack);
  int start = 17;
  for (int row = 5; row <= 14; ++row) {
    // Rows 5, 6 and 7 start at columns 17, 19 and 19, and row 14 at 27; each strip is 25 columns
    // wide.
    if (row % 2 == 0) start += 2;
    Paint(row, start, start + 24, colour::kBlack);
  }
  // On cyan: an arrow pointing at the velocity formula, and the average-velocity fraction.
  SetBackground(colour::kCyan);
  GoTo(40, 16);
  for (int column = 40; column <= 60; ++column) pc::WriteChar(kSmallSquare);
  GoTo(61, 16);
  pc::WriteChar(kRightTriangle);
  pc::WriteText("  V = U + AT");
  WriteAt(6, 12, "         S");
  WriteAt(6, 13, "av V = -----");
  WriteAt(6, 14, "         T");
  // kChangeIn is a single char without a terminating zero, so the view needs the explicit length
  // 1.
  WriteAt(11, 12, std::string_view(&kChangeIn, 1));
  WriteAt(11, 14, std::string_view(&kChangeIn, 1));
  // A sum on the grey sky, its result on cyan.
  SetBackground(colour::kLightGrey);
  WriteAt(60, 5, "234 +");
  WriteAt(60, 6, " 34");
  WriteAt(60, 7, "---");
  // The sum crosses the edge of the backdrop: row 7 is the last grey row and row 8 the first cyan
  // one.
  SetBackground(colour::kCyan);
  WriteAt(60, 8, "268");
  SetBackground(colour::kLightGrey);
  WriteAt(10, 2, "Acceleration = Rate of");
  WriteAt(10, 3, "   change of Velocity.");
  // Writes its prompt on row 21, the row the backdrop leaves black.
  AwaitSpace();
}

bool ShowPlanOfAction() {
  SetBackground(colour::kBlack);
  pc::ClearWindow();
  WriteHeading(23, 2, "PLAN OF ACTION");
  pc::SetTextColour(colour::kWhite);
  // When the file can't be opened, the page keeps just its heading and still waits for a key
  // below.
  if (OpenReferenceFile("TORVA.EQN", "Torva.EQN")) {
    ReadPageLines(6, 21, 7);
    pc::CloseFile(ReferenceFile);
  }
  return AwaitSpaceOr('P');
}

}  // namespace tutor
