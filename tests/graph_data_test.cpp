// The graph data file "Temp.dat" and the labels of the graphs.
#include "tutor/graphs/graph_data.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/runtime.h"
#include "support/harness.h"
#include "tutor/core/number_text.h"
#include "tutor/core/problem.h"

namespace {

using testing_support::HeadlessPc;
using testing_support::Number;
using testing_support::ScratchFolder;
using tutor::Quantity;

class GraphDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tutor::ResetProblemStateForNewRun();
    tutor::ProblemState& p = tutor::Problem();
    p.value(Quantity::Acceleration) = Number("9.81");
    p.value(Quantity::InitialVelocity) = Number("-3");
    p.value(Quantity::FinalVelocity) = Number("12.5");
    p.value(Quantity::Displacement) = Number("0");
    p.value(Quantity::Time) = Number("2.96");
    p.value(Quantity::AverageVelocity) = Number("777");
  }
  void TearDown() override { tutor::ResetProblemStateForNewRun(); }

  HeadlessPc machine_;
  ScratchFolder folder_;
};

TEST_F(GraphDataTest, WritesFiveLinesInTheFileOrderAndLabelsTheValuesAsTheAnswersShowThem) {
  // Display choices play no part in the file, and an older, longer file is replaced whole.
  tutor::Problem().numberFormat = {false, 2};
  folder_.Write("TEMP.DAT", std::string(300, 'x'));
  tutor::WriteGraphData();

  const std::string expected =
      " 9.8100000000E+00\r\n"   // A
      "-3.0000000000E+00\r\n"   // U
      " 1.2500000000E+01\r\n"   // V
      " 2.9600000000E+00\r\n"   // T before S
      " 0.0000000000E+00\r\n";  // S; av V is not written
  ASSERT_EQ(expected.size(), 95U);
  EXPECT_EQ(folder_.Read("TEMP.DAT"), expected) << "the existing name is kept and overwritten";

  const tutor::GraphLabels& labels = tutor::Labels();
  // The labels are in the student's format, two decimals here.
  EXPECT_EQ(labels.accelerationLabel, "9.81");
  EXPECT_EQ(labels.initialVelocityLabel, "-3.00") << "with its sign";
  EXPECT_EQ(labels.finalVelocityLabel, "12.50");
  EXPECT_EQ(labels.timeLabel, "2.96");
  EXPECT_EQ(labels.displacementLabel, "0.00");
}

TEST_F(GraphDataTest, EveryCallRewritesTheFileAndTheLabels) {
  tutor::WriteGraphData();
  tutor::Problem().numberFormat = {true, 2};
  tutor::Problem().value(Quantity::Time) = Number("0.000123456");
  tutor::Problem().value(Quantity::Acceleration) =
      tutor::Real6::FromInt(-1000000) * tutor::Real6::FromInt(1000000);
  tutor::WriteGraphData();
  const auto file = folder_.Read("Temp.dat");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->size(), 95U);
  EXPECT_EQ(file->substr(0, 19), "-1.0000000000E+12\r\n");
  EXPECT_EQ(file->substr(57, 19), " 1.2345600000E-04\r\n");
  EXPECT_EQ(tutor::Labels().timeLabel, "1.23E-04");
  EXPECT_EQ(tutor::Labels().accelerationLabel, "-1.00E+12");
  EXPECT_EQ(tutor::Labels().finalVelocityLabel, "1.25E+01");
}

TEST(GraphLabel, RoundsTheAnswersScreensValueToTheWidthOfALabel) {
  const tutor::NumberFormat exponential{true, 2};
  struct Case {
    const char* value;
    tutor::NumberFormat format;
    const char* label;
  };
  const Case cases[] = {
      // Three significant digits, rounded half away from zero.
      {"9.81", exponential, "9.81E+00"},
      {"128", exponential, "1.28E+02"},
      {"-19.8", exponential, "-1.98E+01"},
      {"0.9", exponential, "9.00E-01"},
      {"1.235", exponential, "1.24E+00"},
      {"-0.0001234", exponential, "-1.23E-04"},
      {"9.995", exponential, "1.00E+01"},  // the carry reaches the exponent
      {"0", exponential, "0.00E+00"},
      // The fixed form as the answers screen writes it.
      {"0.9", {false, 2}, "0.90"},
      {"128", {false, 2}, "128.00"},
      {"-19.8", {false, 2}, "-19.80"},
      {"0.125", {false, 2}, "0.13"},
      {"2.96", {false, 1}, "3.0"},
      // Too wide: fewer decimals, then the exponential label.
      {"12.5", {false, 7}, "12.500000"},
      {"123456.789", {false, 3}, "123456.79"},
      {"-1234567.5", {false, 2}, "-1.23E+06"},
  };
  for (const Case& c : cases) {
    const std::string label = tutor::GraphLabel(Number(c.value), c.format);
    EXPECT_EQ(label, c.label) << c.value << " with " << c.format.decimals << " decimals";
    EXPECT_LE(label.size(), tutor::kGraphLabelWidth);
  }
  EXPECT_EQ(tutor::GraphLabel(tutor::Real6::Invalid(), exponential), "?");
}

TEST_F(GraphDataTest, TheLabelsAreThoseWrittenWhateverTheFileHoldsAfter) {
  // Another tutor in the same folder may replace the file as soon as it is closed: the labels
  // come from the lines written, and the file is not read back at all (reading it would stop
  // the program with this fault).
  pc::InjectFileFault("temp.dat", pc::FileOperation::kRead, pc::kDiskReadError);
  const auto run = machine_.Run([] { tutor::WriteGraphData(); });
  EXPECT_FALSE(run.ended) << pc::TakeStandardOutput();
  pc::ClearFileFaults();
  folder_.Write("Temp.dat", std::string(5, 'x') + "\r\n");
  EXPECT_EQ(tutor::Labels().accelerationLabel, "9.81");
  EXPECT_EQ(tutor::Labels().initialVelocityLabel, "-3.00");
  EXPECT_EQ(tutor::Labels().finalVelocityLabel, "12.50");
  EXPECT_EQ(tutor::Labels().timeLabel, "2.96");
  EXPECT_EQ(tutor::Labels().displacementLabel, "0.00");
}

// A failing create, write or close of "Temp.dat" stops the program with the run time's
// report of the error.
struct Fault {
  const char* name;
  pc::FileOperation op;
  int number;
};

class GraphDataFaultTest : public GraphDataTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(GraphDataFaultTest, StopsWithTheRunTimeReport) {
  const Fault f = GetParam();
  pc::InjectFileFault("temp.dat", f.op, f.number);
  const auto run = machine_.Run([] { tutor::WriteGraphData(); });
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, f.number);
  const std::string report = pc::TakeStandardOutput();
  const std::string prefix = "Runtime error " + std::to_string(f.number) + " at ";
  EXPECT_EQ(report.substr(0, prefix.size()), prefix) << report;
  EXPECT_EQ(report.substr(report.size() - 2), ".\n") << report;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, GraphDataFaultTest,
    ::testing::Values(Fault{"Create", pc::FileOperation::kOpen, pc::kAccessDenied},
                      Fault{"Write", pc::FileOperation::kWrite, pc::kDiskWriteError},
                      Fault{"Close", pc::FileOperation::kClose, pc::kDiskWriteError}),
    [](const ::testing::TestParamInfo<Fault>& p) { return std::string(p.param.name); });

}  // namespace
