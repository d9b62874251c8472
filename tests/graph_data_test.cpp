// The graph data file "Temp.dat" and the axis labels cut from it.
#include "tutor/graphs/graph_data.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/runtime.h"
#include "support/harness.h"
#include "tutor/problem/problem.h"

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

TEST_F(GraphDataTest, WritesFiveLinesInTheFileOrderAndCutsTheLabels) {
  // Display choices play no part, and an older, longer file is replaced whole.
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
  EXPECT_EQ(labels.accelerationLabel, "9.8E+00");
  EXPECT_EQ(labels.initialVelocityLabel, "-3.0E+00") << "with its sign";
  EXPECT_EQ(labels.finalVelocityLabel, "1.2E+01");
  EXPECT_EQ(labels.timeLabel, "2.9E+00") << "cut, not rounded";
  EXPECT_EQ(labels.displacementLabel, "0.0E+00");
}

TEST_F(GraphDataTest, EveryCallRewritesTheFileAndTheLabels) {
  tutor::WriteGraphData();
  tutor::Problem().value(Quantity::Time) = Number("0.000123456");
  tutor::Problem().value(Quantity::Acceleration) =
      tutor::Real6::FromInt(-1000000) * tutor::Real6::FromInt(1000000);
  tutor::WriteGraphData();
  const auto file = folder_.Read("Temp.dat");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->size(), 95U);
  EXPECT_EQ(file->substr(0, 19), "-1.0000000000E+12\r\n");
  EXPECT_EQ(file->substr(57, 19), " 1.2345600000E-04\r\n");
  EXPECT_EQ(tutor::Labels().timeLabel, "1.2E-04");
  EXPECT_EQ(tutor::Labels().accelerationLabel, "-1.0E+12");
}

TEST(MakeValueLabel, TakesTheSignAndCharacters2To4And14To17) {
  EXPECT_EQ(tutor::MakeValueLabel(" 9.8100000000E+00"), "9.8E+00");
  EXPECT_EQ(tutor::MakeValueLabel("-9.9999999999E-12"), "-9.9E-12");
  EXPECT_EQ(tutor::MakeValueLabel("-5.0000000000E+00"), "-5.0E+00");
  EXPECT_EQ(tutor::MakeValueLabel("abcdefghijklmnopq"), "bcdnopq");
  // A short line gives blanks for what is missing, always 7 characters.
  EXPECT_EQ(tutor::MakeValueLabel(" 1.5E"), "1.5    ");
  EXPECT_EQ(tutor::MakeValueLabel(""), "       ");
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
  EXPECT_EQ(tutor::Labels().accelerationLabel, "9.8E+00");
  EXPECT_EQ(tutor::Labels().initialVelocityLabel, "-3.0E+00");
  EXPECT_EQ(tutor::Labels().finalVelocityLabel, "1.2E+01");
  EXPECT_EQ(tutor::Labels().timeLabel, "2.9E+00");
  EXPECT_EQ(tutor::Labels().displacementLabel, "0.0E+00");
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
