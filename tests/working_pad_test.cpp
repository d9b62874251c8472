// The working pad on the headless PC: its layout, every key of its table as a key sequence with
// the cells and the cursor it leaves, the two-code keys, the cursor corrections, the pages it
// opens and the restoration of the screen when it closes.
#include "tutor/pad/working_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/console.h"
#include "platform/video.h"
#include "support/harness.h"
#include "text/wrap.h"
#include "tutor/core/equation_text.h"
#include "tutor/core/hints.h"
#include "tutor/core/judge.h"
#include "tutor/core/pad_check.h"
#include "tutor/core/problem.h"
#include "tutor/core/solver.h"
#include "tutor/core/units.h"
#include "windows/window_stack.h"

namespace {

using frontend::HeadlessFrontEnd;
using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::ScreenDump;
using testing_support::TextAt;
using Event = HeadlessFrontEnd::Event;

// The pad (3, 6)-(46, 22) has its inner area from screen column 4, row 7.
int ScreenColumn(int column) {
  // Pad coordinates count from 1, so pad column 1 is screen column 4 and pad column 42 is screen
  // column 45, the last one inside the right border at 46.
  return 3 + column;
}
// Pad row 1 is screen row 7 and pad row 15 is screen row 21, just above the bottom border at 22.
int ScreenRow(int row) {
  return 6 + row;
}

// Pad cells as they look: the zero code a two-code key types is drawn as a blank.
std::string PadText(int column, int row, int length) {
  // Reads the screen cells themselves, so a test sees what was really drawn there and not what the
  // pad believes it holds.
  std::string out;
  for (int c = column; c < column + length; ++c) {
    const std::uint8_t ch = pc::CellChar(ScreenColumn(c), ScreenRow(row));
    out.push_back(ch == 0 ? ' ' : static_cast<char>(ch));
  }
  return out;
}

// The alphabet starts again after z: 38 letters end in l and 39 in m, so the last cells of a full
// entry can be told apart.
std::string Letters(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>('a' + i % 26));
  return out;
}
// Typed letters are expected on the screen in upper case, so expectations built with Letters go
// through the same conversion as the PC layer's.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(pc::UpperCase(static_cast<std::uint8_t>(c)));
  return text;
}

// What the pad shows just before its closing Esc is read.
struct PadView {
  // Stays false if the pad never waits with just the closing Esc left, which keeps an unfilled
  // view from passing as a result.
  bool seen = false;
  std::vector<std::string> rows;  // pad rows 1 to 15, columns 1 to 42
  int column = 0;
  int row = 0;
};

// Runs the pad on a key script and keeps a copy of its inner area and cursor. The copy has to be
// made while the pad still waits, because closing it restores the screen beneath.
class WorkingPadTest : public ::testing::Test {
 protected:
  // Runs the pad on `script` followed by Esc, with equation `equation` chosen.
  void RunPad(const std::vector<std::uint8_t>& script, char equation = '3') {
    std::vector<std::uint8_t> keys = script;
    // This Esc closes the pad, so scripts leave it out. A script must also close the pages it
    // opens, or Esc goes to the page instead of the pad.
    keys.push_back(0x1B);
    pc_ = std::make_unique<HeadlessPc>(keys);
    windows::InitWindows();
    // The reset comes before the choice of equation, so that the choice is made on fresh state and
    // is still there when the pad reads it.
    tutor::ResetProblemStateForNewRun();
    tutor::Problem().chosenEquation = equation;
    pc_->FrontEnd().onWait = [this](const Event& event) {
      // With one key left, each script key has been taken and handled and only the added Esc is
      // still to come. Earlier waits are passed over.
      if (event.kind != Event::Kind::kKey || pc_->FrontEnd().KeysLeft() != 1) return;
      view_.seen = true;
      view_.column = pc::CursorColumn();
      view_.row = pc::CursorRow();
      for (int row = 1; row <= 15; ++row) view_.rows.push_back(PadText(1, row, 42));
    };
    const auto result = pc_->Run(tutor::WorkingPad);
    ASSERT_FALSE(result.keysExhausted) << ScreenDump();
    ASSERT_TRUE(view_.seen);
    EXPECT_EQ(windows::OpenWindowCount(), 0);
  }
  // Takes the script in its readable form: key names such as Home or F10, and quoted text for the
  // characters to type.
  void RunPad(const std::string& script, char equation = '3') { RunPad(Keys(script), equation); }

  // The view's cells of `row` from `column` on.
  std::string Cells(int column, int row, int length) const {
    // Turns coordinates that count from 1 into indexes from 0: Cells(4, 6, 3) takes three
    // characters from index 3 of rows[5]. The view must have been filled by RunPad first.
    return view_.rows[static_cast<std::size_t>(row - 1)].substr(
        static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  // Added to failed expectations. It prints the saved view, since by then the pad is closed and
  // the live screen no longer shows it.
  std::string Dump() const {
    std::string out = "\ncursor " + std::to_string(view_.column) + "," + std::to_string(view_.row);
    for (std::size_t i = 0; i < view_.rows.size(); ++i) {
      out += "\n" + std::to_string(i + 1) + "|" + view_.rows[i] + "|";
    }
    return out;
  }

  std::unique_ptr<HeadlessPc> pc_;
  PadView view_;
};

TEST_F(WorkingPadTest, LayoutAndStartingCursor) {
  HeadlessPc pc;
  windows::InitWindows();
  tutor::ResetProblemStateForNewRun();
  for (const char equation : {'1', '2', '3', '4', '5', '0'}) {
    tutor::Problem().chosenEquation = equation;
    pc.FrontEnd().AddKeys({0x1B});
    bool seen = false;
    pc.FrontEnd().onWait = [&](const Event& event) {
      if (event.kind != Event::Kind::kKey) return;
      seen = true;
      EXPECT_EQ(pc::CellChar(3, 6), 0xC9);
      EXPECT_EQ(pc::CellChar(46, 22), 0xBC);
      EXPECT_TRUE(TextAt(ScreenColumn(14), ScreenRow(1), "WORKING PAD")) << ScreenDump();
      EXPECT_TRUE(TextAt(ScreenColumn(14), ScreenRow(2), "-----------"));
      const std::string text(tutor::EquationText(equation));
      EXPECT_TRUE(TextAt(ScreenColumn(14), ScreenRow(4), text + std::string(29 - text.size(), ' ')))
          << equation << ScreenDump();
      EXPECT_TRUE(
          TextAt(ScreenColumn(2), ScreenRow(14), "This is your working pad.  When you are"));
      EXPECT_TRUE(
          TextAt(ScreenColumn(2), ScreenRow(15), "ready to tell me your answer, press ESC."));
      EXPECT_EQ(pc::CellAttribute(ScreenColumn(14), ScreenRow(1)), 0x0E);
      EXPECT_EQ(pc::CellAttribute(ScreenColumn(14), ScreenRow(2)), 0x0E);
      if (!text.empty()) {
        EXPECT_EQ(pc::CellAttribute(ScreenColumn(14), ScreenRow(4)), 0x0E);
      }
      EXPECT_EQ(pc::CellAttribute(ScreenColumn(2), ScreenRow(14)), 0x09);
      EXPECT_EQ(pc::CellAttribute(ScreenColumn(2), ScreenRow(15)), 0x09);
      EXPECT_EQ(pc::CursorColumn(), 4);
      EXPECT_EQ(pc::CursorRow(), 6);
      EXPECT_EQ(pc::Attribute(), 0x0F);
      // The keys of the check and the hints on the bottom edge, in the frame's colours.
      EXPECT_TRUE(TextAt(6, 22, "\xCD F3 check line  F4 hint  ESC answer \xCD")) << ScreenDump();
      EXPECT_EQ(pc::CellAttribute(10, 22), 0x0F);
      EXPECT_EQ(pc::CellChar(3, 22), 0xC8);
    };
    const auto result = pc.Run(tutor::WorkingPad);
    EXPECT_FALSE(result.keysExhausted);
    EXPECT_TRUE(seen);
    EXPECT_EQ(windows::OpenWindowCount(), 0);
  }
}

// One row of the key table: a script, the cells to compare and the cursor it must leave.
struct PadCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::string keys;
  struct Cells {
    int column;
    int row;
    std::string text;  // upper case as shown; a space is a blank cell
  };
  // May be empty, as for EnterOnRow13, where only the cursor is checked.
  std::vector<Cells> expected;
  int column;
  int row;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, in place
// of a dump of the object's bytes.
void PrintTo(const PadCase& c, std::ostream* out) {
  *out << c.name;
}

class PadKeysTest : public WorkingPadTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadKeysTest, CellsAndCursor) {
  const PadCase& c = GetParam();
  RunPad(c.keys);
  for (const auto& cells : c.expected) {
    // The length of the expected text decides how many cells are read, so trailing spaces matter:
    // "ABC " also demands that the cell after C is blank.
    EXPECT_EQ(Cells(cells.column, cells.row, static_cast<int>(cells.text.size())), cells.text)
        << "at " << cells.column << "," << cells.row << Dump();
  }
  EXPECT_EQ(view_.column, c.column) << Dump();
  EXPECT_EQ(view_.row, c.row) << Dump();
}

// From column 3, 38 letters fill columns 3 to 40 and leave the cursor on 41. The 39th goes into
// column 41 and the cursor stays there, so each further character replaces it.
const std::string kFull38 = "Home \"" + Letters(38) + "\"";
const std::string kFull39 = "Home \"" + Letters(39) + "\"";

INSTANTIATE_TEST_SUITE_P(
    Keys, PadKeysTest,
    ::testing::Values(
        PadCase{"FirstCharacters", "\"ab\"", {{3, 6, " AB "}}, 6, 6},
        PadCase{"LowerCaseShownUpper", "\"hpmkdgoiq\"", {{4, 6, "HPMKDGOIQ"}}, 13, 6},
        PadCase{"CapitalsTyped", "\"ASTUV\"", {{4, 6, "ASTUV"}}, 9, 6},
        // The capitals whose codes are the scan codes of the cursor keys are typed too.
        PadCase{
            "CapitalsOfTheCommandCodesTyped", "\"xyHPMKDGOIQ\"", {{4, 6, "XYHPMKDGOIQ "}}, 15, 6},
        PadCase{"HighIsTyped", "\"HIGH\"", {{4, 6, "HIGH "}}, 8, 6},
        PadCase{"EnterStartsNextEntry", "\"x\" Enter \"y\"", {{3, 6, " X"}, {3, 7, "Y "}}, 4, 7},
        PadCase{"HomeStartsTheEntry", "\"abc\" Home \"z\"", {{3, 6, "ZABC  "}}, 4, 6},
        PadCase{"EndGoesToColumn40", "\"abc\" End \"z\"", {{4, 6, "ABC "}, {40, 6, "Z"}}, 41, 6},
        PadCase{"UpArrow", "\"abc\" Up", {{4, 6, "ABC "}}, 7, 5},
        PadCase{"DownArrow", "\"abc\" Down", {{4, 6, "ABC "}}, 7, 7},
        PadCase{"LeftArrow", "\"abc\" Left", {{4, 6, "ABC "}}, 6, 6},
        PadCase{"LeftArrowKeepsTheCells", "\"abc\" Left Left", {{4, 6, "ABC "}}, 5, 6},
        PadCase{"RightArrowKeepsTheCells", "\"abc\" Left Left Right", {{4, 6, "ABC "}}, 6, 6},
        PadCase{"ArrowsMoveOverTheWorkWithoutErasing",
                "\"abcd\" Enter \"ef\" Up Down Up Right Left Right \"z\"",
                {{4, 6, "ABZD "}, {3, 7, "EF "}},
                7,
                6},
        PadCase{"RightArrowStopsAtColumn40", "End Right Right \"z\"", {{40, 6, "Z"}}, 41, 6},
        PadCase{"Full38LeavesColumn41", kFull38, {{3, 6, Upper(Letters(38)) + " "}}, 41, 6},
        PadCase{"Char39AtColumn41", kFull39, {{3, 6, Upper(Letters(39)) + " "}}, 41, 6},
        PadCase{"FurtherCharsReplaceColumn41",
                kFull39 + " \"xyz\"",
                {{3, 6, Upper(Letters(38)) + "Z "}},
                41,
                6},
        PadCase{"EnterOnRow13", "PgDn Enter", {}, 3, 13},
        PadCase{"UpOnRow5StaysAndKeepsTheCell", "PgUp \"abc\" Left Up", {{3, 5, "ABC "}}, 5, 5},
        PadCase{"DownOnRow13StaysAndKeepsTheCell",
                "PgDn Home \"abc\" Left Down",
                {{3, 13, "ABC "}},
                5,
                13},
        PadCase{"LeftAtColumn3", "Home \"a\" Left Left", {{3, 6, "A "}}, 3, 6},
        PadCase{"CapitalKAtColumn3IsTyped", "Home K \"a\"", {{1, 6, "  KA "}}, 5, 6},
        PadCase{"BackspaceAtColumn3", "Home \"a\" Left Bksp", {{3, 6, "  "}}, 3, 6},
        PadCase{"BackspaceElsewhere", "\"abc\" Bksp", {{4, 6, "AB  "}}, 6, 6},
        PadCase{"BackspaceThenType", "\"abc\" Bksp Bksp \"z\"", {{4, 6, "AZ  "}}, 6, 6},
        PadCase{"F10ClearsTheWholeEntry", kFull39 + " F10", {{1, 6, std::string(42, ' ')}}, 3, 6},
        PadCase{"F10ClearsOneEntryOnly",
                "\"abc\" Enter \"def\" F10",
                {{4, 6, "ABC"}, {3, 7, "     "}},
                3,
                7},
        PadCase{"SemicolonOpensKeyHelp", "\"a\" ; Space \"b\"", {{4, 6, "AB "}}, 6, 6},
        PadCase{"F1OpensKeyHelp", "\"a\" F1 Space \"b\"", {{4, 6, "AB "}}, 6, 6},
        PadCase{"LessThanOpensEquationsThenAppears", "< Space", {{4, 6, "< "}}, 5, 6},
        PadCase{"F2OpensEquationsAndTypesNothing", "F2 Space", {{4, 6, "  "}}, 4, 6},
        PadCase{"QuestionMarkOpensNoticeThenAppears", "? Space", {{4, 6, "? "}}, 5, 6},
        PadCase{"F5OpensNoticeAndTypesNothing", "F5 Space", {{4, 6, "  "}}, 4, 6},
        PadCase{"OtherKeysWithoutACharacterDoNothing",
                "\"a\" F6 AltF1 Ins Del ShiftF1 CtrlF10 \"b\"",
                {{4, 6, "AB "}},
                6,
                6},
        // The check and the hint write on the pad's own rows, never into the entries.
        PadCase{"CheckAndHintTypeNothing", "\"a\" F3 F4 \"b\"", {{4, 6, "AB "}}, 6, 6},
        PadCase{"PgUpFromAnywhere", "Down Down \"abc\" PgUp", {{4, 8, "ABC"}}, 3, 5},
        PadCase{"PgDnFromAnywhere", "PgUp \"abc\" PgDn", {{3, 5, "ABC"}}, 40, 13}),
    [](const ::testing::TestParamInfo<PadCase>& param) { return std::string(param.param.name); });

// Only Space closes the key help: other keys, reference keys and Esc included, do nothing.
TEST_F(WorkingPadTest, KeyHelpShowsItsTableAndWaitsForSpace) {
  bool seen = false;
  int deepest = 0;
  pc_ = std::make_unique<HeadlessPc>(Keys("\"a\" ; x F2 Esc Space \"b\" Esc"));
  windows::InitWindows();
  tutor::ResetProblemStateForNewRun();
  tutor::Problem().chosenEquation = '1';
  pc_->FrontEnd().onWait = [&](const Event& event) {
    if (event.kind != Event::Kind::kKey) return;
    deepest = std::max(deepest, windows::OpenWindowCount());
    if (event.value != ' ') return;
    seen = true;
    struct Line {
      int column, row;
      std::string text;
      std::uint8_t attribute;
    };
    const std::vector<Line> lines = {
        {13, 1, "HELP", 0x0E},
        {5, 3, "\x18\x19 - Moving Up/Down Entries.", 0x0F},
        {5, 4, "\x1B\x1A - Moving Across an Entry.", 0x0F},
        {4, 6, "HOME  - Move to START of Entry.", 0x0F},
        {4, 7, "END   - Move to END of Entry.", 0x0F},
        {4, 8, "PgDp  - Move to Bottom Right.", 0x0F},
        {4, 9, "PgUp  - Move to Top Left.", 0x0F},
        {4, 10, "B/Sp  - Deletes a Letter.", 0x0F},
        {4, 11, "ENTER - Start of Next Entry.", 0x0F},
        {4, 13, "   F1 - HELP", 0x0F},
        {4, 14, "   F2 - Equations/Symbols", 0x0F},
        {4, 15, "   F3 - CHECK this Entry.", 0x0F},
        {4, 16, "   F4 - HINT, the next each time.", 0x0F},
        {4, 17, "   F5 - NOTICE", 0x0F},
        {4, 18, "  F10 - CLEAR an Entry.", 0x0F},
        {7, 19, "Press SPACEBAR....", 0x09},
    };
    // The help window (21, 3)-(59, 23): inner area from screen column 22, row 4.
    EXPECT_EQ(pc::CellChar(21, 3), 0xC9);
    EXPECT_EQ(pc::CellChar(59, 23), 0xBC);
    for (const Line& line : lines) {
      EXPECT_TRUE(TextAt(21 + line.column, 3 + line.row, line.text)) << line.text << ScreenDump();
      EXPECT_EQ(pc::CellAttribute(21 + line.column + 3, 3 + line.row), line.attribute) << line.text;
    }
  };
  const auto result = pc_->Run(tutor::WorkingPad);
  ASSERT_FALSE(result.keysExhausted);
  EXPECT_FALSE(result.ended);
  EXPECT_TRUE(seen);
  EXPECT_EQ(deepest, 2) << "a key in the help opened a page";
}

// Pages opened from the pad restore its entries and its cursor.
TEST_F(WorkingPadTest, PagesKeepTheEntries) {
  // Three pages open one after another, each closed by its own Space, so each later page opens
  // over a pad that the one before had to restore.
  RunPad("\"abc\" Enter \"def\" Left Left F2 Space F5 Space ; Space", '4');
  EXPECT_EQ(Cells(4, 6, 3), "ABC") << Dump();
  // Left Left from column 6 leaves column 4; the pages type nothing and move nothing.
  EXPECT_EQ(Cells(3, 7, 8), "DEF     ") << Dump();
  EXPECT_EQ(view_.column, 4);
  EXPECT_EQ(view_.row, 7);
  const std::string equation(tutor::EquationText('4'));
  // The equation line lies outside the entries, so it is checked separately to show that the pages
  // give back the whole pad.
  EXPECT_EQ(Cells(14, 4, static_cast<int>(equation.size())), equation) << "the equation was lost";
}

// Esc ends the pad at once and gives back the screen, text window, cursor and colours.
TEST_F(WorkingPadTest, EscRestoresTheScreen) {
  // Does not use RunPad, because a window, cursor and colour must be set up before the pad opens
  // and compared after it closes.
  HeadlessPc pc(Keys("\"working\" Enter \"more\" F10 Up Esc"));
  windows::InitWindows();
  tutor::ResetProblemStateForNewRun();
  tutor::Problem().chosenEquation = '5';
  windows::OpenWindow(3, 12, 77, 23, 0, 0, true, 15, 0);
  tutor::Problem().chosenEquation = '5';
  // The position and colour are set apart from the window's opening state, so a pad that merely
  // reset them instead of restoring them would be noticed.
  pc::MoveCursor(7, 3);
  pc::SetTextColour(14);
  // The copies are taken after the last change to the screen and before the run, so any later
  // difference comes from the pad.
  const auto video = pc::VideoBytes();
  const auto attribute = pc::Attribute();
  const auto window = pc::CurrentWindow();
  const auto result = pc.Run(tutor::WorkingPad);
  ASSERT_FALSE(result.keysExhausted);
  EXPECT_EQ(pc.FrontEnd().KeysLeft(), 0u);
  // The test's own window stays open; only the pad's may be gone.
  EXPECT_EQ(windows::OpenWindowCount(), 1);
  // Compared inside EXPECT_TRUE so that a failure prints the readable screen and not two blocks of
  // raw video bytes.
  EXPECT_TRUE(pc::VideoBytes() == video) << ScreenDump();
  EXPECT_EQ(pc::Attribute(), attribute);
  EXPECT_EQ(pc::CurrentWindow().left, window.left);
  EXPECT_EQ(pc::CurrentWindow().top, window.top);
  EXPECT_EQ(pc::CursorColumn(), 7);
  EXPECT_EQ(pc::CursorRow(), 3);
}

// Any key sequence leaves the cursor on the entries and the stack balanced.
TEST_F(WorkingPadTest, EveryCodeKeepsTheCursorOnTheEntries) {
  std::vector<std::uint8_t> keys;
  for (int code = 0; code < 256; ++code) {
    // Esc would close the pad and leave the remaining codes unread.
    if (code == 0x1B) continue;  // left for the end
    keys.push_back(static_cast<std::uint8_t>(code));
    // After code 0, which begins a two-code key, this space is taken as the second code instead.
    keys.push_back(' ');  // closes whatever page the code opened
  }
  // Runs of each cursor key, and of the capitals of the same codes, from wherever the codes
  // above left the cursor.
  for (const char command : std::string("KHPMGOIQKKDHH")) {
    // 45 repeats are more than the 39 columns and 9 rows the cursor may visit, so each run pushes
    // against its limit from any starting point.
    for (int i = 0; i < 45; ++i) keys.insert(keys.end(), {0, static_cast<std::uint8_t>(command)});
    // The same codes without the leading zero are plain capitals, which must be typed and not move
    // the cursor as commands.
    keys.insert(keys.end(), 45, command);
  }
  // Far more characters than an entry holds, so most of them arrive with the cursor already held
  // at column 41.
  keys.insert(keys.end(), 400, 'x');
  keys.push_back(0x1B);
  HeadlessPc pc(keys);
  windows::InitWindows();
  tutor::ResetProblemStateForNewRun();
  tutor::Problem().chosenEquation = '2';
  pc.FrontEnd().onWait = [](const Event& event) {
    // With a second window open the cursor belongs to that page, so the limits are checked only
    // while the pad alone is open.
    if (event.kind != Event::Kind::kKey || windows::OpenWindowCount() != 1) return;
    ASSERT_GE(pc::CursorColumn(), 3);
    ASSERT_LE(pc::CursorColumn(), 41);
    ASSERT_GE(pc::CursorRow(), 5);
    ASSERT_LE(pc::CursorRow(), 13);
    // The title must stay in place, which shows that no key has scrolled or overwritten the top of
    // the pad.
    ASSERT_TRUE(TextAt(ScreenColumn(14), ScreenRow(1), "WORKING PAD")) << ScreenDump();
  };
  const auto result = pc.Run(tutor::WorkingPad);
  // The pad must end on the final Esc; running out of keys would mean that a page or an unfinished
  // key had swallowed it.
  ASSERT_FALSE(result.keysExhausted);
  EXPECT_EQ(windows::OpenWindowCount(), 0);
}

// A braking car (90 km/h to rest in 4.00 s, unknown A by equation 3) in the problem record, as
// the data check leaves it for the pad.
void BrakingCar() {
  tutor::ResetProblemStateForNewRun();
  tutor::ProblemState& p = tutor::Problem();
  p.status = "UYYNYN";
  const std::vector<std::pair<tutor::Quantity, const char*>> givens = {
      {tutor::Quantity::InitialVelocity, "90 km/h"},
      {tutor::Quantity::FinalVelocity, "0"},
      {tutor::Quantity::Time, "4.00"}};
  for (const auto& [quantity, typed] : givens) {
    const tutor::TypedValue value = tutor::ReadTypedValue(typed, quantity);
    p.value(quantity) = value.number.value;
    p.halfUnits[tutor::Index(quantity)] = value.number.halfUnit;
  }
  ASSERT_FALSE(tutor::SolveProblem(p).refusal);
  p.chosenEquation = '3';
}

// The pad's two bottom rows as the sentence `sentence` leaves them: its lines, blank to column 41.
std::vector<std::string> SentenceRows(const std::string& sentence) {
  std::vector<std::string> lines = text::WrapWords(sentence, tutor::kPadSentenceWidth);
  lines.resize(tutor::kPadSentenceLines);
  for (std::string& line : lines) line.resize(tutor::kPadSentenceWidth, ' ');
  return lines;
}

struct PadRun {
  std::vector<std::string> rows;  // pad rows 1 to 15 before each key read, newest last
  int column = 0;
  int row = 0;
  std::uint8_t sentenceAttribute = 0;
  std::uint8_t attribute = 0;
};

// Runs the pad on the braking car with `script` then Esc; the view just before the Esc.
PadRun RunOnBrakingCar(const std::string& script) {
  std::vector<std::uint8_t> keys = Keys(script);
  keys.push_back(0x1B);
  HeadlessPc pc(keys);
  windows::InitWindows();
  BrakingCar();
  PadRun view;
  pc.FrontEnd().onWait = [&](const Event& event) {
    if (event.kind != Event::Kind::kKey || pc.FrontEnd().KeysLeft() != 1) return;
    view.rows.clear();
    for (int row = 1; row <= 15; ++row) view.rows.push_back(PadText(1, row, 42));
    view.column = pc::CursorColumn();
    view.row = pc::CursorRow();
    view.sentenceAttribute = pc::CellAttribute(ScreenColumn(2), ScreenRow(14));
    view.attribute = pc::Attribute();
  };
  const auto result = pc.Run(tutor::WorkingPad);
  EXPECT_FALSE(result.keysExhausted) << ScreenDump();
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  return view;
}

// F3 checks the entry under the cursor and says so on the pad's bottom rows, in yellow; the
// entries, the cursor and the colour stay.
TEST(WorkingPadCheck, F3ChecksTheEntryUnderTheCursor) {
  struct Case {
    const char* keys;
    std::string entry;  // the entry checked, as the pad holds it
    std::vector<std::string> shown;
    int column, row;
  };
  const std::vector<Case> cases = {
      {"\"a = (v - u)/t\" F3",
       "A = (V - U)/T",
       {"True: both sides agree, to the figures", "you typed."},
       17,
       6},
      {"\"a = 6.25\" Enter \"s = 50.0\" Up F3",
       "A = 6.25",
       {"The right side is off: check the sign of", "6.25."},
       11,
       6},
      {"\"a = 6.25\" Enter \"s = 50.0\" F3",
       "S = 50.0",
       {"True: both sides agree, to the figures", "you typed."},
       11,
       7},
      {"\"a = 6.25\" Enter F3", "", {"There is nothing on this line to check.", ""}, 3, 7},
      // A later check replaces the sentence.
      {"\"a = 6.25 #\" F3 F10 \"a = -6.25\" F3",
       "A = -6.25",
       {"True: both sides agree, to the figures", "you typed."},
       12,
       6},
  };
  for (const Case& c : cases) {
    const PadRun view = RunOnBrakingCar(c.keys);
    ASSERT_EQ(view.rows.size(), 15u) << c.keys;
    // The entry as typed, from column 3 (4 on the first row, where the pad starts) to 41.
    const std::string entry = view.rows[static_cast<std::size_t>(c.row - 1)].substr(2, 39);
    const std::size_t first = std::min(entry.find_first_not_of(' '), entry.size());
    EXPECT_EQ(entry.substr(first, c.entry.size()), c.entry) << c.keys;
    const std::vector<std::string> shown = {view.rows[13].substr(1, 40),
                                            view.rows[14].substr(1, 40)};
    std::vector<std::string> expected = c.shown;
    for (std::string& line : expected) line.resize(40, ' ');
    EXPECT_EQ(shown, expected) << c.keys;
    EXPECT_EQ(shown, SentenceRows(tutor::CheckPadLine(entry, tutor::Problem()).sentence)) << c.keys;
    EXPECT_EQ(view.sentenceAttribute, 0x0E) << c.keys;
    EXPECT_EQ(view.attribute, 0x0F) << c.keys;
    EXPECT_EQ(view.column, c.column) << c.keys;
    EXPECT_EQ(view.row, c.row) << c.keys;
  }
}

// Each press of F4 gives the next hint, the last again once all are given, and counts it.
TEST(WorkingPadCheck, F4GivesTheNextHintEachTime) {
  std::string script = "\"a = 5\"";
  for (int press = 1; press <= tutor::kHintLevels + 1; ++press) {
    script += " F4";
    const PadRun view = RunOnBrakingCar(script);
    const int level = std::min(press, tutor::kHintLevels);
    EXPECT_EQ(tutor::Problem().hintsGiven, press);
    const std::vector<std::string> shown = {view.rows[13].substr(1, 40),
                                            view.rows[14].substr(1, 40)};
    EXPECT_EQ(shown, SentenceRows(tutor::Hint(tutor::Problem(), level))) << "press " << press;
    EXPECT_EQ(view.sentenceAttribute, 0x0E);
    EXPECT_EQ(view.rows[5].substr(3, 5), "A = 5") << "the entry was touched";
    EXPECT_EQ(view.column, 9);
  }
  // The first hint names the equation; the last gives the value.
  const PadRun first = RunOnBrakingCar("F4");
  EXPECT_EQ(first.rows[13].substr(1, 40), "V = U + (A x T) links U, V and T, which ");
  const PadRun last = RunOnBrakingCar("F4 F4 F4 F4");
  EXPECT_NE((last.rows[13] + last.rows[14]).find("-6.25"), std::string::npos);
}

// Without F3 or F4 the pad says nothing: its instructions stay.
TEST(WorkingPadCheck, NothingIsCheckedUnlessAsked) {
  const PadRun view = RunOnBrakingCar("\"a = 6.25\" Enter \"s = 49\"");
  EXPECT_EQ(view.rows[13].substr(1, 39), "This is your working pad.  When you are");
  EXPECT_EQ(view.rows[14].substr(1, 40), "ready to tell me your answer, press ESC.");
  EXPECT_EQ(tutor::Problem().hintsGiven, 0);
}

}  // namespace
