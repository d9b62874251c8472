// Practice questions worked through the whole tutor on the headless PC: the key on the plan of
// action, each step checked with its sentence, two passes, the record file and the tally, the
// student's name asked once and kept, a question left with Esc, and a damaged bank that leaves
// the ordinary loop running.
#include "tutor/practice/practice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "frontend/terminal/terminal_art.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "support/harness.h"
#include "tutor/core/practice_draw.h"
#include "tutor/core/practice_summary.h"
#include "tutor/core/problem.h"
#include "tutor/core/question_bank.h"
#include "tutor/driver/problem_loop.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/practice/practice_record.h"
#include "tutor/practice/practice_steps.h"
#include "windows/run_program.h"
#include "windows/window_stack.h"

namespace {

using testing_support::FindText;
using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::ScratchFolder;
using testing_support::ScreenDump;
using Event = frontend::HeadlessFrontEnd::Event;
using namespace std::string_literals;

// One braking car with fixed numbers, so the keys below know them.
constexpr const char* kStopBank =
    "; one question\r\n"
    "QUESTION stop\r\n"
    "TEXT A car at {U} m/s brakes steadily and stops in {T} s. Take its\r\n"
    "TEXT direction of motion as positive. What is its acceleration?\r\n"
    "GIVE U 20.0\r\nGIVE T 4.0\r\nGIVE V 0\r\n"
    "ASK A for the car's acceleration\r\nPOSITIVE its direction of motion\r\nEND\r\n";

// The same car, asked how far it goes: two equations, so two passes.
constexpr const char* kTwoPassBank =
    "QUESTION stop-distance\r\n"
    "TEXT A car at {U} m/s brakes steadily and stops in {T} s. Take its\r\n"
    "TEXT direction of motion as positive. How far does it go?\r\n"
    "GIVE U 20.0\r\nGIVE T 4.0\r\nGIVE V 0\r\n"
    "ASK S how far the car goes\r\nPOSITIVE its direction of motion\r\nEND\r\n";

// The keys of kStopBank's question worked right at once under torva --practice, from the
// question on screen to the verdict's key.
constexpr const char* kStopKeys = R"(Enter N 2 Y "20.0" Enter Y "0" Enter N Y "4.0" Enter N )"
                                  R"(Down Down Enter Esc "-5.00" Enter Space )";

class PracticeTest : public ::testing::Test {
 protected:
  PracticeTest() {
    folder_.CopyReferenceFiles();
    folder_.Write("ScreenNo.TXT", "0");
    tutor::ResetTutorState();
    // As torva --name gives it: the name is not asked (the tests of the name clear it).
    session_.request.name = "Ann Lee";
    pc::SetFixedDate(pc::SystemDateValue{2026, 12, 22, 2});
    // Every screen at a wait, to find the sentences shown.
    pc_.FrontEnd().onWait = [this](const Event& e) {
      if (e.kind == Event::Kind::kKey) screens_.push_back(ScreenDump());
    };
  }
  ~PracticeTest() override { pc::SetFixedDate(std::nullopt); }

  testing_support::RunResult Run(const std::string& keys) {
    pc_.FrontEnd().AddKeys(Keys(keys));
    return pc_.Run([this] { tutor::RunTorva(session_); });
  }
  // How many waits showed `text`.
  int Seen(const std::string& text) const {
    int count = 0;
    for (const std::string& screen : screens_) count += screen.find(text) != std::string::npos;
    return count;
  }
  // How many waits showed both texts.
  int SeenTogether(const std::string& a, const std::string& b) const {
    int count = 0;
    for (const std::string& screen : screens_) {
      count += screen.find(a) != std::string::npos && screen.find(b) != std::string::npos;
    }
    return count;
  }
  std::string All() const {
    std::string out;
    for (const std::string& s : screens_) out += s;
    return out;
  }
  // The record's lines, without their line ends; empty when there is no record.
  std::vector<std::string> RecordLines() const {
    std::vector<std::string> lines;
    const std::optional<std::string> record = folder_.Read("PRACTICE.CSV");
    if (!record) return lines;
    std::size_t at = 0;
    for (std::size_t end; (end = record->find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(record->substr(at, end - at));
    }
    EXPECT_EQ(at, record->size()) << "the record ends with a line end";
    return lines;
  }

  ScratchFolder folder_;
  HeadlessPc pc_;
  // The run's request and practice session, as torva's options give them.
  tutor::TutorSession session_;
  std::vector<std::string> screens_;
};

TEST_F(PracticeTest, EachStepIsCheckedAndTheQuestionIsRecorded) {
  folder_.Write("TORVA.PRQ", kStopBank);
  const auto result = Run(
      // Introduction; P on the plan of action.
      "Space P "
      // The initial velocity chosen as the unknown, then the acceleration.
      "Down Enter Space Enter "
      // Two decimals; A is the unknown. U typed with the wrong sign, then right, in km/h.
      R"(N 2 Y "-20.0" Enter Space Y "72 km/h" Enter )"
      // V said not given, then given; S given though the question does not give it; T.
      R"(N Space Y "0" Enter Y "5" Enter Space Y "4.0" Enter N )"
      // Equation 3 at once, the pad, the right answer and its verdict.
      R"(Down Down Enter Esc "-5.00" Enter Space )"
      // Finished: the tally, and a key.
      "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(result.exitCode, 0);
  // The question stays on screen through the steps, beside the unknown's menu and the values.
  EXPECT_GT(Seen("A car at 20.0 m/s brakes steadily and stops"), 10);
  EXPECT_GT(Seen("Your Unknown"), 0);
  // Beside the working pad, which covers the question's last row, the question stands whole; it
  // goes with the pad.
  EXPECT_GT(SeenTogether("WORKING PAD", "steadily and stops in 4.0 s."), 0) << All();
  EXPECT_EQ(SeenTogether("MY ANSWERS", "steadily and stops in 4.0 s."), 0);
  EXPECT_EQ(Seen("The question asks for the car's acceleration."), 1) << All();
  EXPECT_EQ(Seen("Check the sign: the question takes its direction of motion as positive."), 1);
  EXPECT_EQ(Seen("The question gives the final velocity: read it again."), 1);
  EXPECT_EQ(Seen("The question does not give the displacement."), 1);
  EXPECT_EQ(Seen("Right: it agrees with mine to the 3 figures you gave."), 1);
  EXPECT_EQ(Seen("1 question, 0 right first time"), 1);
  // The displacement said given was taken back: the check used U, V and T.
  EXPECT_EQ(tutor::Problem().suitableEquations, "3---");
  const std::vector<std::string> lines = RecordLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], tutor::practice::kRecordHeader);
  EXPECT_TRUE(lines[1].starts_with(
      "2026-12-22 12:00,stop,U=20.0 V=0 T=4.0,unknown; given U; given V; given S,right,Ann Lee,"))
      << lines[1];
  EXPECT_TRUE(lines[1].ends_with(",no")) << lines[1];
}

TEST_F(PracticeTest, AQuestionOfTwoPassesFindsTheNamedQuantityFirst) {
  folder_.Write("TORVA.PRQ", kTwoPassBank);
  folder_.Write("PRACTICE.CSV", "date,question,numbers,second tries,verdict\r\nold line\r\n");
  const auto result = Run(
      "Space P "
      // S chosen; the givens; the check refuses: two equations, the acceleration first; the
      // other way is named too.
      R"(Down Down Down Enter N 2 N Y "20.0" Enter Y "0" Enter Y "4.0" Enter N Space Space )"
      // First pass: the acceleration, equation 3, the answer.
      R"(Enter N 2 Y "20.0" Enter Y "0" Enter N Y "4.0" Enter N )"
      R"(Down Down Enter Esc "-5.0" Enter Space )"
      // Second pass: S with the acceleration found as a given, equation 4.
      R"(Space Down Down Down Enter N 2 Y "-5.0" Enter Y "20.0" Enter Y "0" Enter Y "4.0" Enter N )"
      R"(Down Down Down Enter Esc "40.0" Enter Space )"
      "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_GT(Seen("Find the Acceleration first"), 0) << All();
  EXPECT_EQ(SeenTogether("Either way leads to the displacement: find the acceleration or the "
                         "average",
                         "velocity first."),
            1)
      << All();
  EXPECT_EQ(Seen("Now use the acceleration you found to find the displacement."), 1) << All();
  EXPECT_EQ(Seen("Right: it agrees with mine to the 2 figures you gave."), 1) << All();
  EXPECT_EQ(Seen("Right: it agrees with mine to the 3 figures you gave."), 1) << All();
  EXPECT_EQ(Seen("1 question, 1 right first time"), 1);
  // The old record's lines stay as they were; the new line has every column.
  const std::vector<std::string> lines = RecordLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "date,question,numbers,second tries,verdict");
  EXPECT_EQ(lines[1], "old line");
  EXPECT_TRUE(
      lines[2].starts_with("2026-12-22 12:00,stop-distance,U=20.0 V=0 T=4.0,,right,Ann Lee,"))
      << lines[2];
  EXPECT_EQ(tutor::practice::SplitCsvLine(lines[2])->size(), tutor::practice::kColumns);
}

// The same question by the other route: the average velocity first, ½(0 + 20.0) = 10.0, then
// S = 10.0 x 4.0 = 40.0. Each pass asks only for the givens it needs: the time is left out of
// the first, the velocities out of the second, and the question is still right first time.
TEST_F(PracticeTest, AQuestionOfTwoPassesTakesTheOtherRouteWithOnlyTheGivensEachPassNeeds) {
  folder_.Write("TORVA.PRQ", kTwoPassBank);
  const auto result =
      Run("Space P "
          // First pass: the average velocity from U and V by equation 1; T left out.
          R"(Down Down Down Down Down Enter N 2 N Y "20.0" Enter Y "0" Enter N N )"
          R"(Enter Esc "10.0" Enter Space )"
          // Second pass: S from the average velocity and T by equation 2; U and V left out.
          R"(Space Down Down Down Enter N 2 N N N Y "4.0" Enter Y "10.0" Enter )"
          R"(Down Enter Esc "40.0" Enter Space )"
          "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(Seen("Now use the average velocity you found to find the displacement."), 1) << All();
  EXPECT_EQ(Seen("The question gives"), 0) << All();
  EXPECT_EQ(Seen("Find the"), 0) << All();
  EXPECT_EQ(Seen("Right: it agrees with mine to the 3 figures you gave."), 2) << All();
  EXPECT_EQ(Seen("1 question, 1 right first time"), 1) << All();
  const tutor::practice::QuestionRecord& record = session_.practice.last;
  EXPECT_TRUE(record.secondTries.empty());
  EXPECT_EQ(record.answers, (std::vector<std::string>{"40.0"}));
  EXPECT_EQ(record.verdict, "right");
}

// A truck slows to V = 3.0 m/s over S = 50.0 m in T = 5.0 s: its start U needs the average
// velocity first (S / T = 10.0), the one route the data allow, then U = 2 x 10.0 - 3.0 = 17.0.
// A wrong first choice is pointed to that route; a given a pass needs (S for the average
// velocity, the average velocity found for U) is asked for again; the displacement and the time
// the second pass does not need are not.
TEST_F(PracticeTest, APassAsksOnlyForTheGivensItNeedsAndThePointerNamesTheRoutes) {
  folder_.Write("TORVA.PRQ",
                "QUESTION truck\r\n"
                "TEXT A truck slows steadily to {V} m/s while it covers {S} m in {T} s. Take\r\n"
                "TEXT its direction of motion as positive. How fast was it going at the start?\r\n"
                "GIVE V 3.0\r\nGIVE S 50.0\r\nGIVE T 5.0\r\n"
                "ASK U how fast the truck was going at the start\r\n"
                "POSITIVE its direction of motion\r\nEND\r\n");
  const auto result =
      Run("Space P "
          // The acceleration first: no single equation gives it from these data.
          "Enter Space "
          // The average velocity: U not given, V left out, S left out and asked again, T.
          R"(Down Down Down Down Down Enter N 2 N N N N Space Y "50.0" Enter Y "5.0" Enter )"
          R"(Down Enter Esc "10.0" Enter Space )"
          // Second pass: A not given, V, S and T left out... V is needed: the average velocity
          // left out is asked for again.
          R"(Space Down Enter N 2 N Y "3.0" Enter N N N Space Y "10.0" Enter )"
          R"(Enter Esc "17.0" Enter Space )"
          "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(Seen("Find the average velocity first, then use it to find the initial velocity."), 1)
      << All();
  EXPECT_EQ(Seen("The question gives the displacement: read it again."), 1) << All();
  EXPECT_EQ(Seen("Give the average velocity you found: it is a given now."), 1) << All();
  EXPECT_EQ(Seen("The question gives the time"), 0) << All();
  EXPECT_EQ(Seen("Either way"), 0);
  EXPECT_EQ(Seen("Right: it agrees with mine to the 3 figures you gave."), 2) << All();
  const tutor::practice::QuestionRecord& record = session_.practice.last;
  EXPECT_EQ(record.secondTries, (std::vector<std::string>{"unknown", "given S", "given avV"}));
  EXPECT_EQ(record.verdict, "right");
  EXPECT_EQ(Seen("1 question, 0 right first time"), 1) << All();
}

// A pointer in a question of two routes names both.
TEST_F(PracticeTest, AWrongFirstChoiceIsPointedToEveryRoute) {
  folder_.Write("TORVA.PRQ", kTwoPassBank);
  const auto result = Run("Space P Down Enter Space");
  EXPECT_TRUE(result.keysExhausted);
  EXPECT_EQ(SeenTogether("Find the acceleration or the average velocity first, then use it to find",
                         "the displacement."),
            1)
      << All();
}

// A wrong answer gets its verdict and a second try before the tutor's values are shown; the
// record keeps both tries. Right on the second try is right, but not first time; wrong twice, the
// second try's verdict stands.
TEST_F(PracticeTest, AWrongAnswerGetsASecondTryAndTheRecordKeepsBoth) {
  folder_.Write("TORVA.PRQ", kStopBank);
  session_.request.start = true;  // torva --practice
  session_.request.seed = 7;
  // (0 - 20.0) / 4.0 = -5: first 5, then -5.00.
  std::vector<tutor::practice::QuestionRecord> records;
  bool valuesBeforeSecondTry = false;
  pc_.FrontEnd().onWait = [&](const Event& e) {
    if (e.kind != Event::Kind::kKey) return;
    const std::string screen = ScreenDump();
    screens_.push_back(screen);
    if (screen.find("Try once more, or press the hint key (F4).") != std::string::npos) {
      valuesBeforeSecondTry =
          valuesBeforeSecondTry || screen.find("MY ANSWERS") != std::string::npos;
    }
    // The first question's record, once it is finished.
    if (screen.find("Have you finished") != std::string::npos) {
      records.push_back(session_.practice.last);
    }
  };
  const auto result = Run(R"(Space Enter N 2 Y "20.0" Enter Y "0" Enter N Y "4.0" Enter N )"
                          R"(Down Down Enter Esc "5" Enter Space "-5.00" Enter Space )"
                          // A second question (the bank has one): twice the tutor's, twice.
                          R"(N Space Enter N 2 Y "20.0" Enter Y "0" Enter N Y "4.0" Enter N )"
                          R"(Down Down Enter Esc "-10" Enter Space "-10" Enter Space Y Space)");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(
      SeenTogether("Right size, wrong sign: which way did you take as positive? Try once more,",
                   "or press the hint key (F4)."),
      1)
      << All();
  EXPECT_FALSE(valuesBeforeSecondTry) << "the tutor's values wait for the second try";
  // While the second answer is typed, the verdict stands on its rows, the prompt rewritten as
  // after a line that is no number.
  EXPECT_GT(SeenTogether("Right size, wrong sign: which", "Acceleration =     -5.0"), 0) << All();
  EXPECT_EQ(Seen("Right: it agrees with mine to the 3 figures you gave."), 1) << All();
  EXPECT_EQ(Seen("Twice mine: check the ½ or the 2 in the equation. Try once more"), 1) << All();
  // The second wrong answer's verdict, once, with the tutor's values.
  EXPECT_EQ(SeenTogether("Twice mine: check the ½ or the 2 in the equation.", "MY ANSWERS"), 1)
      << All();
  EXPECT_EQ(Seen("2 questions, 0 right first time"), 1);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].answers, (std::vector<std::string>{"5", "-5.00"}));
  EXPECT_EQ(records[0].secondTries, (std::vector<std::string>{"answer"}));
  EXPECT_EQ(records[0].verdict, "right");
  EXPECT_TRUE(records[0].right);
  EXPECT_EQ(records[1].answers, (std::vector<std::string>{"-10", "-10"}));
  EXPECT_EQ(records[1].verdict, "twice");
  EXPECT_FALSE(records[1].right);
  // Both lines carry the second try, the student's name and the session's seed.
  const std::vector<std::string> lines = RecordLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find(",stop,U=20.0 V=0 T=4.0,answer,right,Ann Lee,7,"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find(",stop,U=20.0 V=0 T=4.0,answer,twice,Ann Lee,7,"), std::string::npos)
      << lines[2];
  // The summary of the record agrees with the tally.
  const tutor::practice::Summary summary =
      tutor::practice::Summarize({{"PRACTICE.CSV", *folder_.Read("PRACTICE.CSV")}});
  ASSERT_EQ(summary.students.size(), 1u);
  EXPECT_EQ(summary.students[0].name, "Ann Lee");
  EXPECT_EQ(summary.students[0].worked, 2);
  EXPECT_EQ(summary.students[0].rightFirstTime, 0);
}

// Without --name the student is asked once, before the session's first question; the name goes
// on every line and is kept in the working folder, where the next session offers it: Enter keeps
// it, a name typed replaces it.
TEST_F(PracticeTest, TheNameIsAskedOnceAndOfferedAgain) {
  folder_.Write("TORVA.PRQ", kStopBank);
  const auto session = [this](const std::string& keys) {
    tutor::ResetTutorState();
    session_ = {};
    session_.request.start = true;
    session_.request.seed = 7;
    screens_.clear();
    return Run(keys);
  };
  // Two questions: the name is asked before the first only (else the keys would not end it).
  auto result =
      session(R"(Space "Ann Lee" Enter )"s + kStopKeys + "N Space " + kStopKeys + "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_GT(Seen("What is your name? It goes on the record of your practice."), 0) << All();
  EXPECT_GT(Seen("Type your name and press ENTER."), 0);
  EXPECT_EQ(Seen("2 questions, 2 right first time"), 1) << All();
  EXPECT_EQ(folder_.Read("STUDENT.TXT"), "Ann Lee\r\n");
  std::vector<std::string> lines = RecordLines();
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t i = 1; i < 3; ++i)
    EXPECT_NE(lines[i].find(",right,Ann Lee,7,"), std::string::npos);

  // The next session offers it; Enter alone keeps it.
  result = session("Space Enter "s + kStopKeys + "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_GT(Seen("Press ENTER alone to keep: Ann Lee"), 0) << All();
  lines = RecordLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[3].find(",right,Ann Lee,7,"), std::string::npos) << lines[3];

  // Another name typed (blanks around it trimmed) replaces it.
  result = session(R"(Space "  Bea Ray " Enter )"s + kStopKeys + "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  lines = RecordLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[4].find(",right,Bea Ray,7,"), std::string::npos) << lines[4];
  EXPECT_EQ(folder_.Read("STUDENT.TXT"), "Bea Ray\r\n");
}

// torva --name: no question; the name is kept for a later session without it.
TEST_F(PracticeTest, ANameGivenIsNotAskedAndIsKept) {
  folder_.Write("TORVA.PRQ", kStopBank);
  folder_.Write("STUDENT.TXT", "Someone Else\r\n");
  session_.request.start = true;
  const auto result = Run("Space "s + kStopKeys + "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(Seen("What is your name?"), 0) << All();
  EXPECT_EQ(folder_.Read("STUDENT.TXT"), "Ann Lee\r\n");
  EXPECT_NE(RecordLines().at(1).find(",right,Ann Lee,"), std::string::npos);
}

// A link planted at the name file's place would show another file's words as the name and carry
// them into the record: it is not read, and it is replaced, not written through.
TEST_F(PracticeTest, ANameFileThatIsALinkIsNeitherOfferedNorWrittenThrough) {
  folder_.Write("TORVA.PRQ", kStopBank);
  const ScratchFolder own;
  const std::filesystem::path diary = own.Path() / "diary.txt";
  {
    std::ofstream out(diary, std::ios::binary);
    out << "private words\r\n";
  }
  std::filesystem::create_symlink(diary, folder_.Path() / "STUDENT.TXT");
  pc::SetWorkingDirectory(folder_.Path());
  session_.request.name.reset();
  session_.request.start = true;
  const auto result = Run(R"(Space "Cy" Enter )"s + kStopKeys + "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(Seen("private words"), 0) << All();
  EXPECT_GT(Seen("Type your name and press ENTER."), 0) << All();
  EXPECT_NE(RecordLines().at(1).find(",right,Cy,"), std::string::npos);
  std::ifstream in(diary, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "private words\r\n");
  EXPECT_FALSE(std::filesystem::is_symlink(folder_.Path() / "STUDENT.TXT"));
  EXPECT_EQ(folder_.Read("STUDENT.TXT"), "Cy\r\n");
}

// Esc, then Y: the question in hand keeps its line, marked as left with Esc, before the end, and
// a session that had questions shows its tally.
struct LeftWithEsc {
  const char* what;
  const char* keys;
  const char* tally;     // nullptr: none shown
  std::size_t lines;     // the record's, with its header (0: no record)
  const char* lastLine;  // how the last line begins, after its date
  const char* lastLineEnd;
};

class PracticeEscTest : public PracticeTest, public ::testing::WithParamInterface<LeftWithEsc> {};

TEST_P(PracticeEscTest, TheQuestionInHandIsRecordedAndTheTallyShown) {
  const LeftWithEsc& c = GetParam();
  folder_.Write("TORVA.PRQ", kStopBank);
  session_.request.start = true;
  session_.request.seed = 7;
  const auto result = Run(c.keys);
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_GT(Seen("Are you sure you want to exit?"), 0);
  if (c.tally != nullptr) {
    EXPECT_EQ(Seen(c.tally), 1) << All();
  } else {
    EXPECT_EQ(Seen("right first time"), 0) << All();
  }
  const std::vector<std::string> lines = RecordLines();
  ASSERT_EQ(lines.size(), c.lines);
  if (c.lines == 0) return;
  EXPECT_EQ(lines.back().substr(0, 17), "2026-12-22 12:00,");
  EXPECT_TRUE(lines.back().substr(17).starts_with(c.lastLine)) << lines.back();
  EXPECT_TRUE(lines.back().ends_with(c.lastLineEnd)) << lines.back();
  const tutor::practice::Summary summary =
      tutor::practice::Summarize({{"PRACTICE.CSV", *folder_.Read("PRACTICE.CSV")}});
  EXPECT_EQ(summary.all.leftWithEsc, std::string(c.lastLineEnd) == ",yes" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Esc, PracticeEscTest,
    ::testing::Values(
        // At the equation menu: no answer yet.
        LeftWithEsc{"at_the_equations",
                    R"(Space Enter N 2 Y "20.0" Enter Y "0" Enter N Y "4.0" Enter N Esc Y Space)",
                    "1 question, 0 right first time", 2, "stop,U=20.0 V=0 T=4.0,,,Ann Lee,7,",
                    ",yes"},
        // At the answer's verdict: right, and left.
        LeftWithEsc{"at_the_verdict",
                    R"(Space Enter N 2 Y "20.0" Enter Y "0" Enter N Y "4.0" Enter N )"
                    R"(Down Down Enter Esc "-5.00" Enter Esc Y Space)",
                    "1 question, 1 right first time", 2, "stop,U=20.0 V=0 T=4.0,,right,Ann Lee,7,",
                    ",yes"},
        // Between questions: the one worked has its line already, and no other is written.
        LeftWithEsc{"between_questions",
                    R"(Space Enter N 2 Y "20.0" Enter Y "0" Enter N Y "4.0" Enter N )"
                    R"(Down Down Enter Esc "-5.00" Enter Space N Esc Y Space)",
                    "1 question, 1 right first time", 2, "stop,U=20.0 V=0 T=4.0,,right,Ann Lee,7,",
                    ",no"},
        // Before the session's first question: nothing to record, no tally.
        LeftWithEsc{"before_any_question", "Esc Y", nullptr, 0, "", ""}),
    [](const ::testing::TestParamInfo<LeftWithEsc>& param) {
      return std::string(param.param.what);
    });

TEST_F(PracticeTest, ADamagedBankIsNamedAndTheOrdinaryLoopRuns) {
  folder_.Write("TORVA.PRQ", "QUESTION car\r\nTEXT A car.\r\n");
  const auto result = Run("Space P Space Space Enter");
  EXPECT_TRUE(result.keysExhausted);
  EXPECT_EQ(Seen("TORVA.PRQ, line 1: the question car has no END"), 1) << All();
  EXPECT_GT(Seen("Your Unknown"), 0);
  EXPECT_FALSE(session_.practice.active);
}

// The arrow whose scan code is the letter P does not start practice on the plan of action.
TEST_F(PracticeTest, TheDownArrowOnThePlanIsNotTheKeyP) {
  folder_.Write("TORVA.PRQ", kStopBank);
  const auto result = Run("Space Down Space");
  EXPECT_TRUE(result.keysExhausted);
  EXPECT_FALSE(session_.practice.active);
  EXPECT_TRUE(FindText("Your Unknown")) << ScreenDump();
  EXPECT_FALSE(FindText("A car at"));
}

// A right first answer is taken at once: no second try, nothing to record but the one answer.
TEST_F(PracticeTest, ARightAnswerIsTakenAtOnce) {
  folder_.Write("TORVA.PRQ", kStopBank);
  session_.request.start = true;
  const auto result = Run("Space "s + kStopKeys + "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(Seen("Try once more"), 0) << All();
  EXPECT_EQ(session_.practice.last.answers, (std::vector<std::string>{"-5.00"}));
  EXPECT_EQ(session_.practice.last.hints, 0);
  EXPECT_EQ(Seen("1 question, 1 right first time"), 1);
}

// At the practice's answer prompt the hint key gives the pad's climbing hints, going on from the
// count of the pad's: the pad gave the first, the prompt the second to the fourth and then the
// fourth again. What is typed stays on the line, and each hint counts in the record.
TEST_F(PracticeTest, TheHintKeyAtTheAnswerPromptClimbsOnFromThePad) {
  folder_.Write("TORVA.PRQ", kStopBank);
  session_.request.start = true;
  // The pad's hint, then at the prompt: "-5", four hints, the rest of the answer.
  const auto result = Run(R"(Space Enter N 2 Y "20.0" Enter Y "0" Enter N Y "4.0" Enter N )"
                          R"(Down Down Enter F4 Esc "-5" F4 Space F4 Space F4 Space F4 Space )"
                          R"(".00" Enter Space Y Space)");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  // The prompt names the key while the answer is asked.
  EXPECT_GT(SeenTogether("Your Answer :  F4: a hint", "Acceleration = -5"), 0) << All();
  EXPECT_EQ(SeenTogether("MY ANSWERS", "F4: a hint"), 0) << All();
  // The pad's first hint, on the pad.
  EXPECT_GT(SeenTogether("WORKING PAD", "V = U + (A x T) links U, V and T, which"), 0) << All();
  // At the prompt, each in the bottom window over the answer typed so far: the numbers put in,
  // the equation rearranged for A, then the worked value, (0 - 20) / 4 = -5, and that again.
  EXPECT_EQ(SeenTogether("Press SPACEBAR to go on.", "For A: A = (V - U) / T = (0 - 20.0) / 4.0"),
            1)
      << All();
  EXPECT_EQ(SeenTogether("Press SPACEBAR to go on.", "A = (0 - 20.0) / 4.0 = -5.00 m/s²."), 2)
      << All();
  EXPECT_EQ(SeenTogether("Press SPACEBAR to go on.", "With your numbers: 0 = 20.0 + (A x 4.0)"), 1)
      << All();
  EXPECT_EQ(Seen("Right: it agrees with mine to the 3 figures you gave."), 1) << All();
  const tutor::practice::QuestionRecord& record = session_.practice.last;
  EXPECT_EQ(record.answers, (std::vector<std::string>{"-5.00"}));
  EXPECT_EQ(record.hints, 5);
  EXPECT_TRUE(record.right);
}

// Without a hint on the pad, the prompt's hints start at the first level: each of the four in
// turn, the worked value (0 - 20.0) / 4.0 = -5 last.
TEST_F(PracticeTest, TheHintKeyAtTheAnswerPromptGivesEachLevelInTurn) {
  folder_.Write("TORVA.PRQ", kStopBank);
  session_.request.start = true;
  std::vector<std::string> hints;
  pc_.FrontEnd().onWait = [&](const Event& e) {
    if (e.kind != Event::Kind::kKey) return;
    const std::string screen = ScreenDump();
    screens_.push_back(screen);
    // The hint's window, over the answers screen: its first line.
    if (screen.find("Press SPACEBAR to go on.") != std::string::npos &&
        screen.find("F4: a hint") != std::string::npos) {
      hints.push_back(testing_support::RowText(21, 4, 76));
    }
  };
  const auto result = Run(R"(Space Enter N 2 Y "20.0" Enter Y "0" Enter N Y "4.0" Enter N )"
                          R"(Down Down Enter Esc F4 Space F4 Space F4 Space F4 Space )"
                          R"("-5.00" Enter Space Y Space)");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  ASSERT_EQ(hints.size(), 4U) << All();
  const char* const levels[] = {"V = U + (A x T) links U, V and T, which you gave, to A, which",
                                "With your numbers: 0 = 20.0 + (A x 4.0)",
                                "For A: A = (V - U) / T = (0 - 20.0) / 4.0",
                                "A = (0 - 20.0) / 4.0 = -5.00 m/s²."};
  for (std::size_t level = 0; level < 4; ++level) {
    EXPECT_EQ(hints[level].find(levels[level]), 0U)
        << "level " << level + 1 << ": " << hints[level];
  }
  EXPECT_EQ(session_.practice.last.hints, 4);
}

// Outside practice the answer prompt is the console's own line input: F4 is no hint there, its scan
// code goes into the line, which is then not a number.
TEST_F(PracticeTest, OutsidePracticeF4AtTheAnswerPromptIsNoHint) {
  const auto result = Run(R"(Space Space Enter N 2 Y "20.0" Enter Y "0" Enter N Y "4.0" Enter N )"
                          R"(Down Down Enter Esc "-5" F4 Enter)");
  EXPECT_TRUE(result.keysExhausted) << ScreenDump();
  EXPECT_GT(Seen("Acceleration = -5>"), 0) << All();
  EXPECT_TRUE(FindText("That is not a number: type")) << ScreenDump();
  EXPECT_EQ(Seen("F4: a hint"), 0) << All();
  EXPECT_EQ(Seen("Press SPACEBAR to go on."), 0);
  EXPECT_EQ(tutor::Problem().hintsGiven, 0);
}

// A stone thrown up and past the top, with a VGA adapter.
constexpr const char* kUpBank =
    "QUESTION up\r\nTEXT A stone is thrown up at {U} m/s. Take up as positive, g =\r\n"
    "TEXT {A} m/s\xFD. What is its velocity {T} s later?\r\n"
    "GIVE U 15.0\r\nGIVE A -9.80\r\nGIVE T 2.0\r\n"
    "ASK V for the stone's velocity then\r\nPOSITIVE up\r\nEND\r\n";
// Its steps to the answers' key: V = 15.0 - 9.80 x 2.0 = -4.6.
constexpr const char* kUpKeys =
    R"(Space P Down Down Enter N 2 Y "-9.80" Enter Y "15.0" Enter N Y "2.0" Enter N )"
    R"(Down Down Enter Esc "-4.6" Enter Space )";

// A student who declines the graphs is not asked to predict.
TEST_F(PracticeTest, NoGraphsNoPredictions) {
  folder_.Write("ScreenNo.TXT", "4");
  folder_.Write("TORVA.PRQ", kUpBank);
  pc_.FrontEnd().SetAdapter(pc::Adapter::kVga);
  const auto result = Run(std::string(kUpKeys) + "N Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_GT(Seen("Do you want graphs of your results?"), 0);
  EXPECT_EQ(Seen("Before the graphs"), 0) << All();
  EXPECT_EQ(Seen("And how high"), 0);
  EXPECT_EQ(Seen("1 question, 1 right first time"), 1);
}

// A page as it stood at a key: its pixels and texts, and its character art's cells.
struct ShownPage {
  pc::GraphicsState state;
  std::vector<frontend::ArtKind> kinds;
  std::vector<frontend::ArtText> texts;
};
constexpr int kArtAcross = 80;
constexpr int kArtDown = 25;

// The light magenta ring of a predicted point around (x, y) of the page: its outline drawn, its
// middle open.
void ExpectRing(const pc::GraphicsState& g, int x, int y, const char* what) {
  SCOPED_TRACE(what);
  constexpr std::uint8_t kLightMagenta = 13;
  const auto pixel = [&g](int px, int py) {
    return g.framebuffer[static_cast<std::size_t>(py) * static_cast<std::size_t>(g.width) +
                         static_cast<std::size_t>(px)];
  };
  int ring = 0;
  for (int py = y - 8; py <= y + 8; ++py) {
    for (int px = x - 8; px <= x + 8; ++px) ring += pixel(px, py) == kLightMagenta ? 1 : 0;
  }
  EXPECT_GE(ring, 16);
  EXPECT_NE(pixel(x, y), kLightMagenta);
}

// A stone thrown up: after Y, before the pages, the moment the velocity reaches zero and the
// greatest height are asked for and judged; the pages then draw the student's points, labelled
// "yours", beside the tutor's marks, in pixels and in character art.
TEST_F(PracticeTest, AfterYesThePredictionsComeAndThePagesDrawThem) {
  folder_.Write("ScreenNo.TXT", "4");
  folder_.Write("TORVA.PRQ", kUpBank);
  pc_.FrontEnd().SetAdapter(pc::Adapter::kVga);
  std::vector<ShownPage> pages;
  bool askedBeforeYes = false;
  bool offered = false;
  pc_.FrontEnd().onWait = [&](const Event& e) {
    if (e.kind != Event::Kind::kKey) return;
    if (pc::gfx::IsGraphicsMode()) {
      const pc::GraphicsState& g = pc::Graphics();
      pages.push_back({g, frontend::ArtKinds(g, kArtAcross, kArtDown),
                       frontend::PlaceTexts(g, kArtAcross, kArtDown)});
      return;
    }
    const std::string screen = ScreenDump();
    screens_.push_back(screen);
    offered = offered || screen.find("Do you want graphs") != std::string::npos;
    askedBeforeYes =
        askedBeforeYes || (!offered && screen.find("Before the graphs") != std::string::npos);
  };
  // 15 / 9.80 = 1.5306 s, predicted as 1.0; 15^2 / (2 x 9.80) = 11.48 m, to 2 figures 11. The
  // two pages, then Esc; then the questions read off the graph, answered right.
  const auto result =
      Run(std::string(kUpKeys) + R"(Y "1.0" Enter Space "11" Enter Space Space Esc )"
                                 R"("-9.80" Enter Space "10.9" Enter Space Y Space)");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_FALSE(askedBeforeYes);
  EXPECT_EQ(Seen("Yours 1 s, mine 1.53 s."), 1) << All();
  // The answer and the height; then the two questions read off the graph.
  EXPECT_EQ(Seen("Right: it agrees with mine to the 2 figures you gave."), 2) << All();
  EXPECT_EQ(Seen("Right: it agrees with mine to the 3 figures you gave."), 2) << All();
  EXPECT_EQ(session_.practice.last.secondTries, (std::vector<std::string>{"prediction"}));
  ASSERT_EQ(pages.size(), 2U);
  // Page 1's velocity frame: the ring at T = 1.0 of 2.0, half way along the time axis (columns
  // 100 to 500), on the zero level, where "V=0" is labelled.
  const auto textBox = [](const pc::GraphicsState& g, const std::string& text, int from) {
    for (const pc::DrawnText& t : g.texts) {
      if (t.text == text && t.box.top >= from) return t.box;
    }
    ADD_FAILURE() << "no " << text;
    return pc::PixelBox{};
  };
  const pc::PixelBox zero = textBox(pages[0].state, "V=0", 240);
  ExpectRing(pages[0].state, 300, zero.top + zero.height / 2, "velocity, page 1");
  // Page 2: the height 11 at the student's moment, under the tutor's 11.48 at 1.53.
  const pc::PixelBox start = textBox(pages[1].state, "S=0", 240);
  const pc::PixelBox top = textBox(pages[1].state, "12.50", 240);
  const double perMetre = ((start.top + start.height / 2.0) - (top.top + top.height / 2.0)) / 12.5;
  ExpectRing(pages[1].state, 300,
             static_cast<int>(std::lround(start.top + start.height / 2.0 - 11 * perMetre)),
             "height, page 2");
  for (const ShownPage& page : pages) {
    int yours = 0;
    for (const pc::DrawnText& t : page.state.texts) yours += t.text == "yours";
    EXPECT_EQ(yours, page.state.texts.empty() ? 0 : (&page == &pages[0] ? 1 : 2));
    // In character art: prediction cells, and "yours" placed beside one of them.
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < kArtAcross * kArtDown; ++i) {
      if (page.kinds[static_cast<std::size_t>(i)] == frontend::ArtKind::kPrediction) {
        cells.emplace_back(i % kArtAcross, i / kArtAcross);
      }
    }
    ASSERT_FALSE(cells.empty());
    for (const frontend::ArtText& t : page.texts) {
      if (t.text != "yours") continue;
      bool near = false;
      for (const auto& [column, row] : cells) {
        near = near || (std::abs(t.row - row) <= 2 && std::abs(t.column - column) <= 8);
      }
      EXPECT_TRUE(near) << "\"yours\" at " << t.column << "," << t.row;
    }
  }
  // Cleared with the question: the pages of the next question would draw none.
  tutor::DrawPageOne();
  for (const pc::DrawnText& t : pc::Graphics().texts) EXPECT_NE(t.text, "yours");
}

// After the pages, the questions read off the velocity graph: the slope from P to Q and the
// area to Q, each judged and kept in the record by its name and verdict. Enter alone shows the
// pages again. Thrown up at 15.0 with A = -9.80 for 2.0 s: P (0.40, 11.08), Q (1.20, 3.24);
// the slope -9.8, the area to Q 15.0 x 1.2 - 4.9 x 1.44 = 10.944.
TEST_F(PracticeTest, AfterThePagesTheGraphIsReadAndEachAnswerJudged) {
  folder_.Write("ScreenNo.TXT", "4");
  folder_.Write("TORVA.PRQ", kUpBank);
  pc_.FrontEnd().SetAdapter(pc::Adapter::kVga);
  int pagesShown = 0;
  std::vector<std::string> marks;
  pc_.FrontEnd().onWait = [&](const Event& e) {
    if (e.kind != Event::Kind::kKey) return;
    if (pc::gfx::IsGraphicsMode()) {
      ++pagesShown;
      for (const pc::DrawnText& t : pc::Graphics().texts) {
        if (t.text.starts_with("P: ") || t.text.starts_with("Q: ")) marks.push_back(t.text);
      }
      return;
    }
    screens_.push_back(ScreenDump());
  };
  const auto result =
      Run(std::string(kUpKeys) + R"(Y "1.53" Enter Space "11" Enter Space Space Esc )"
                                 // Enter alone: page 1 again, then Esc; a slope of the wrong sign.
                                 R"(Enter Esc "9.80" Enter Space )"
                                 // The area twice over, the ½ forgotten.
                                 R"("21.9" Enter Space Y Space)");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(pagesShown, 3);
  // P and Q on the velocity frame of each page shown.
  EXPECT_EQ(marks, (std::vector<std::string>{"P: V=11.08 at T=0.40", "Q: V=3.24 at T=1.20",
                                             "P: V=11.08 at T=0.40", "Q: V=3.24 at T=1.20",
                                             "P: V=11.08 at T=0.40", "Q: V=3.24 at T=1.20"}));
  EXPECT_GT(SeenTogether("Read the velocity graph: what is the slope of its line from P to Q?",
                         "Enter alone shows the graphs again."),
            0)
      << All();
  EXPECT_GT(
      SeenTogether("And the area between the velocity line and zero from T=0 to Q? Area below",
                   "zero counts as negative."),
      0)
      << All();
  EXPECT_EQ(Seen("Right size, wrong sign: which way did you take as positive?"), 1) << All();
  EXPECT_EQ(Seen("Twice mine: check the ½ or the 2 in the equation."), 1) << All();
  const tutor::practice::QuestionRecord& record = session_.practice.last;
  EXPECT_EQ(record.graphAnswers, (std::vector<std::string>{"slope=wrong sign", "area=twice"}));
  // The graph's questions have a column of their own: the question was right first time.
  EXPECT_TRUE(record.secondTries.empty());
  EXPECT_EQ(Seen("1 question, 1 right first time"), 1) << All();
}

// A question that asks for the later of two moments: the answers screen judges the answer as the
// practice does, against the moment asked, so the later time is right on both.
TEST_F(PracticeTest, TheLaterMomentAskedIsRightOnTheAnswersScreenToo) {
  folder_.Write(
      "TORVA.PRQ",
      "QUESTION ledge\r\nTEXT A ball thrown up at {U} m/s passes a ledge {S} m above the\r\n"
      "TEXT hand twice. Take up as positive, g = {A} m/s\xFD. When does it pass the\r\n"
      "TEXT ledge on its way down?\r\n"
      "GIVE U 20.0\r\nGIVE S 15.0\r\nGIVE A -9.80\r\n"
      "ASK T when the ball passes the ledge on its way down\r\nPOSITIVE up\r\n"
      "MOMENT LATER\r\nEND\r\n");
  // 15 = 20 T - 4.9 T^2: T = (20 - sqrt(106)) / 9.8 = 1.0106 s or (20 + sqrt(106)) / 9.8 =
  // 3.0914 s.
  const auto result =
      Run(R"(Space P Down Down Down Down Enter N 2 Y "-9.80" Enter Y "20.0" Enter N Y "15.0" )"
          R"(Enter N Down Down Down Down Enter Esc "3.09" Enter Space Y Space)");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(Seen("Right: it agrees with mine to the 3 figures you gave."), 1) << All();
  EXPECT_GT(Seen("Right: it agrees with mine to"), 1) << "the answers screen's verdict" << All();
  EXPECT_EQ(Seen("other root"), 0) << All();
  EXPECT_EQ(Seen("1 question, 1 right first time"), 1) << All();
}

// What stands at the record's name is never written through nor replaced: the student is told,
// the file is as it was, and the session's tally still comes.
TEST_F(PracticeTest, ARecordThatIsALinkIsNeverWrittenThrough) {
  folder_.Write("TORVA.PRQ", kStopBank);
  const ScratchFolder own;
  const std::filesystem::path diary = own.Path() / "diary.txt";
  {
    std::ofstream out(diary, std::ios::binary);
    out << "private words\r\n";
  }
  ::chmod(diary.c_str(), 0600);
  std::filesystem::create_symlink(diary, folder_.Path() / "PRACTICE.CSV");
  pc::SetWorkingDirectory(folder_.Path());
  session_.request.start = true;
  const auto result = Run("Space "s + kStopKeys + "Space Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_EQ(Seen("PRACTICE.CSV is a link, not a file: this question is not recorded in it."), 1)
      << All();
  EXPECT_EQ(Seen("1 question, 1 right first time"), 1);
  std::ifstream in(diary, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "private words\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.Path() / "PRACTICE.CSV"));
}

// A given in km/h: the question shows it so, the student types it in m/s, and the record keeps
// it as drawn. A name that a spreadsheet would read as a formula is kept as text.
TEST_F(PracticeTest, AGivenInKmPerHourIsRecordedAsDrawnAndAFormulaNameAsText) {
  folder_.Write("TORVA.PRQ",
                "QUESTION -2-3-A1\r\n"
                "TEXT A car at {U} km/h brakes steadily and stops in {T} s. Take its\r\n"
                "TEXT direction of motion as positive. What is its acceleration?\r\n"
                "GIVE U 72 km/h\r\nGIVE T 4.0\r\nGIVE V 0\r\nFIGURES 2\r\n"
                "ASK A for the car's acceleration\r\nPOSITIVE its direction of motion\r\nEND\r\n");
  session_.request.start = true;
  const auto result = Run("Space "s + kStopKeys + "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  EXPECT_GT(Seen("A car at 72 km/h brakes steadily"), 0) << All();
  EXPECT_GT(Seen("your answer to 2 figures."), 0) << All();
  EXPECT_EQ(Seen("1 question, 1 right first time"), 1) << All();
  const std::vector<std::string> lines = RecordLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].starts_with("2026-12-22 12:00,\"'-2-3-A1\",U=72 km/h V=0 T=4.0,,right,"))
      << lines[1];
}

TEST(PracticeRecord, AFieldASpreadsheetWouldTakeForAFormulaIsWrittenAsText) {
  struct Case {
    const char* field;
    const char* written;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"", ""},
      {"-2-3-A1", "\"'-2-3-A1\""},
      {"=1+1", "\"'=1+1\""},
      {"+A1", "\"'+A1\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\t=1", "\"'\t=1\""},
      {"\r=1", "\"'\r=1\""},
      {"=\"x\",1", "\"'=\"\"x\"\",1\""},
      {"a,b", "\"a,b\""},
      {"say \"so\"", "\"say \"\"so\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"U=-9.80 T=2.0", "U=-9.80 T=2.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(tutor::practice::CsvField(c.field), c.written) << c.field;
}

// Banks that cannot be read are named as what they are, and the ordinary loop runs.
struct BankFault {
  const char* what;
  std::function<void(const std::filesystem::path& bank)> make;
  const char* message;
};

class PracticeBankFaultTest : public PracticeTest,
                              public ::testing::WithParamInterface<BankFault> {};

TEST_P(PracticeBankFaultTest, IsNamedAndTheOrdinaryLoopRuns) {
  std::filesystem::remove(folder_.Path() / "TORVA.PRQ");
  GetParam().make(folder_.Path() / "TORVA.PRQ");
  const auto result = Run("Space P Space Space Enter");
  EXPECT_TRUE(result.keysExhausted);
  EXPECT_EQ(Seen(GetParam().message), 1) << All();
  EXPECT_GT(Seen("Your Unknown"), 0);
  EXPECT_FALSE(session_.practice.active);
}

void WriteBank(const std::filesystem::path& bank, const std::string& bytes) {
  std::ofstream out(bank, std::ios::binary);
  out << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Banks, PracticeBankFaultTest,
    ::testing::Values(
        BankFault{"missing", [](const std::filesystem::path&) {},
                  "TORVA.PRQ is not there: no practice questions."},
        BankFault{"pipe", [](const std::filesystem::path& b) { ::mkfifo(b.c_str(), 0666); },
                  "TORVA.PRQ is a named pipe, not a file: no practice questions."},
        BankFault{
            "zeros",
            [](const std::filesystem::path& b) { std::filesystem::create_symlink("/dev/zero", b); },
            "TORVA.PRQ is a link to a device, not to a file: no practice questions."},
        BankFault{"folder",
                  [](const std::filesystem::path& b) { std::filesystem::create_directory(b); },
                  "TORVA.PRQ is a folder, not a file: no practice questions."},
        BankFault{
            "nowhere",
            [](const std::filesystem::path& b) { std::filesystem::create_symlink("gone.prq", b); },
            "TORVA.PRQ is a link to nothing: no practice questions."},
        // 5 MB of questions: refused whole, not cut into a question without its END.
        BankFault{"large",
                  [](const std::filesystem::path& b) {
                    std::string bytes;
                    for (int i = 0; bytes.size() < 5000000; ++i) {
                      bytes += "QUESTION q" + std::to_string(i) +
                               "\r\nTEXT Go {U}.\r\nGIVE U 1.0 2.0\r\nASK V how fast\r\n"
                               "POSITIVE up\r\nEND\r\n";
                    }
                    WriteBank(b, bytes);
                  },
                  "TORVA.PRQ is over the 1 MiB a bank may hold: no practice questions."},
        BankFault{"nul",
                  [](const std::filesystem::path& b) {
                    WriteBank(b, "; notes\r\nQUESTION a\r\nTEXT Go\0\r\n"s);
                  },
                  "TORVA.PRQ, line 3: a NUL byte, which no line of text holds"},
        BankFault{"overflow",
                  [](const std::filesystem::path& b) {
                    WriteBank(b,
                              "QUESTION a\r\nGIVE U -9223372036854775808 9223372036854775807\r\n");
                  },
                  "TORVA.PRQ, line 2: GIVE's numbers have more figures than the tutor's"}),
    [](const ::testing::TestParamInfo<BankFault>& param) { return std::string(param.param.what); });

// A question that can never be drawn is named with its line and passed over; a bank of nothing
// else says so and the ordinary loop runs.
TEST_F(PracticeTest, AQuestionThatCannotBeDrawnIsNamedAndPassedOver) {
  const std::string never =
      "QUESTION never\r\nTEXT Go {U}.\r\nGIVE U 1.0 2.0\r\nASK A how fast it speeds up\r\n"
      "POSITIVE up\r\nEND\r\n";
  folder_.Write("TORVA.PRQ", never + kStopBank);
  session_.request.start = true;
  // Seed 0 shuffles the two questions into the bank's order (its first number is odd), so the
  // question that cannot be drawn is tried first.
  session_.request.seed = 0;
  // The introduction's key, then the sentence's.
  const auto result = Run("Space Space "s + kStopKeys + "Y Space");
  ASSERT_TRUE(result.ended) << ScreenDump() << All();
  // The sentence wraps onto the window's second row.
  EXPECT_EQ(
      SeenTogether("TORVA.PRQ, line 1: no numbers drawn for never have an answer:", "passed over."),
      1)
      << All();
  EXPECT_EQ(Seen("1 question, 1 right first time"), 1) << All();
}

TEST_F(PracticeTest, ABankOfQuestionsThatCannotBeDrawnSaysSo) {
  std::string bank;
  for (int i = 0; i < 3; ++i) {
    bank += "QUESTION never" + std::to_string(i) +
            "\r\nTEXT Go {U}.\r\nGIVE U 1.0 2.0\r\nKEEP U > 1.5\r\nKEEP U < 1.5\r\n"
            "ASK V how fast\r\nPOSITIVE up\r\nEND\r\n";
  }
  folder_.Write("TORVA.PRQ", bank);
  const auto result = Run("Space P Space");
  EXPECT_TRUE(result.keysExhausted);
  // Which question is met first depends on the seed; each has its line.
  int named = 0;
  for (int line : {1, 9, 17}) {
    named += SeenTogether("TORVA.PRQ, line " + std::to_string(line) + ": no draw of never" +
                              std::to_string((line - 1) / 8) + " keeps its KEEP rules (nor for 2",
                          "others): no question of the bank can be drawn.");
  }
  EXPECT_EQ(named, 1) << All();
  // The pass goes on as the ordinary loop's: the number format is asked next.
  EXPECT_FALSE(session_.practice.active);
}

// A front end that ends the program (as Ctrl+C does in the terminal) at the `stopAt`-th time it
// is asked during long work.
class StoppingFrontEnd : public frontend::HeadlessFrontEnd {
 public:
  StoppingFrontEnd(std::vector<std::uint8_t> keys, long stopAt)
      : HeadlessFrontEnd(std::move(keys)), stopAt_(stopAt) {}
  void Busy() override {
    if (++calls_ >= stopAt_) throw pc::ProgramEnd{130};
  }
  long Calls() const { return calls_; }

 private:
  long stopAt_;
  long calls_ = 0;
};

// Drawing from a bank of 1 MiB of questions that can never be drawn: the draw asks the front
// end as it goes, so Ctrl+C ends the program there.
TEST_F(PracticeTest, CtrlCDuringALongDrawEndsTheProgram) {
  std::string bank;
  for (int i = 0; bank.size() < (1 << 20) - 200; ++i) {
    bank += "QUESTION q" + std::to_string(i) +
            "\r\nTEXT Go {U}.\r\nGIVE U 1.0 2.0\r\nASK A how fast\r\nPOSITIVE up\r\nEND\r\n";
  }
  folder_.Write("TORVA.PRQ", bank);
  session_.request.start = true;
  StoppingFrontEnd frontEnd(Keys("Space"), 5000);
  const windows::ProgramOutcome outcome = windows::RunProgram(
      frontEnd, [this] { tutor::RunTorva(session_); }, windows::Machine::kAsPrepared);
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.exitCode, 130);
  EXPECT_EQ(frontEnd.Calls(), 5000);
}

// Every route of the bank's questions of two passes, over many draws: each quantity that one of
// the five equations gives from the question's givens alone, and with which one of them gives the
// asked quantity. The equations' quantities are written out here, apart from the tutor's table.
TEST(PracticeRoutes, AreEveryQuantityOneEquationGivesThatLeadsOnByAnother) {
  using tutor::Quantity;
  constexpr Quantity A = Quantity::Acceleration, U = Quantity::InitialVelocity,
                     V = Quantity::FinalVelocity, S = Quantity::Displacement, T = Quantity::Time,
                     AV = Quantity::AverageVelocity;
  const std::vector<std::set<Quantity>> equations = {
      {U, V, AV}, {S, T, AV}, {A, U, V, T}, {A, U, V, S}, {A, U, S, T}};
  // Whether one equation gives `q` from `known`.
  const auto gives = [&](const std::set<Quantity>& known, Quantity q) {
    for (const std::set<Quantity>& e : equations) {
      if (!e.contains(q)) continue;
      bool all = true;
      for (const Quantity x : e) all = all && (x == q || known.contains(x));
      if (all) return true;
    }
    return false;
  };
  std::ifstream in(std::filesystem::path(TORVA_SOURCE_DIR) / "data" / "TORVA.PRQ",
                   std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const tutor::practice::Bank bank = tutor::practice::ParseBank(bytes);
  ASSERT_TRUE(bank.error.empty()) << bank.error;
  int questions = 0;
  int withTwoRoutes = 0;
  for (const tutor::practice::Question& question : bank.questions) {
    tutor::practice::Rng rng(2027);
    for (int draw = 0; draw < 20; ++draw) {
      const std::optional<tutor::practice::Drawn> drawn = tutor::practice::Draw(question, rng);
      ASSERT_TRUE(drawn) << question.name;
      const std::vector<tutor::practice::Route> routes = tutor::practice::Routes(*drawn);
      if (drawn->passes.size() == 1) {
        EXPECT_TRUE(routes.empty()) << question.name;
        continue;
      }
      std::set<Quantity> known;
      for (const Quantity q : tutor::kQuantities) {
        if (drawn->givens[tutor::Index(q)].present) known.insert(q);
      }
      std::set<Quantity> expected;
      for (const Quantity q : tutor::kQuantities) {
        if (known.contains(q) || q == question.asked || !gives(known, q)) continue;
        std::set<Quantity> then = known;
        then.insert(q);
        if (gives(then, question.asked)) expected.insert(q);
      }
      std::set<Quantity> found;
      for (const tutor::practice::Route& r : routes) found.insert(r.first);
      EXPECT_EQ(found, expected) << question.name;
      ASSERT_FALSE(routes.empty());
      EXPECT_EQ(routes.front().first, drawn->passes[0]) << "the refusal's own first";
      EXPECT_EQ(routes.front().value.ToDouble(), drawn->firstPassValue.ToDouble());
      if (draw == 0) {
        ++questions;
        withTwoRoutes += routes.size() > 1 ? 1 : 0;
      }
    }
  }
  // The bank's five questions of two passes; four of them have two routes (the truck's start
  // has only the average velocity).
  EXPECT_EQ(questions, 5);
  EXPECT_EQ(withTwoRoutes, 4);
}

TEST(PracticeTally, CountsInWords) {
  EXPECT_EQ(tutor::practice::TallyText(5, 4), "5 questions, 4 right first time");
  EXPECT_EQ(tutor::practice::TallyText(1, 1), "1 question, 1 right first time");
}

}  // namespace
