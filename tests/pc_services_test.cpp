// The heap with its budget, the system date and the program's end path of the emulated PC.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "support/harness.h"

namespace {

using testing_support::HeadlessPc;

TEST(Heap, AllocatesAgainstTheBudgetAndFreesOnlyWhatItGaveOut) {
  HeadlessPc machine;
  EXPECT_EQ(pc::LargestFreeBlock(), pc::kDefaultHeapBudget);
  pc::SetHeapBudget(1000);
  // The sizes are picked so that 600 and 400 fill the budget of 1000 exactly: a request for 401
  // fails and leaves the 600 in use unchanged, while 400 still fits.
  std::uint8_t* a = pc::HeapAllocate(600);
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(a[i], 0) << "blocks are zero-filled";
  EXPECT_EQ(pc::LargestFreeBlock(), 400U);
  EXPECT_EQ(pc::HeapAllocate(401), nullptr);
  EXPECT_EQ(pc::HeapInUse(), 600U);
  std::uint8_t* b = pc::HeapAllocate(400);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pc::LargestFreeBlock(), 0U);

  // A wrong size or an unknown block leaves the accounting alone.
  pc::HeapFree(a, 599);
  pc::HeapFree(nullptr, 600);
  std::uint8_t stranger[4] = {};
  pc::HeapFree(stranger, 4);
  EXPECT_EQ(pc::HeapInUse(), 1000U);

  pc::HeapFree(a, 600);
  pc::HeapFree(a, 600);  // a second free of the same block is ignored
  EXPECT_EQ(pc::HeapInUse(), 400U);
  EXPECT_EQ(pc::LargestFreeBlock(), 600U);

  // A budget shrunk below what is in use leaves no room.
  pc::SetHeapBudget(100);
  // Block b still holds 400 against a budget of 100, so the room left must stop at zero and not
  // wrap round as an unsigned difference would.
  EXPECT_EQ(pc::LargestFreeBlock(), 0U);
  EXPECT_EQ(pc::HeapAllocate(1), nullptr);
  // The reset drops b, which was not freed here, and also undoes the budget set above.
  pc::ResetHeap();
  EXPECT_EQ(pc::HeapInUse(), 0U);
  EXPECT_EQ(pc::LargestFreeBlock(), pc::kDefaultHeapBudget);
}

int WeekdayOf(int year, int month, int day) {  // 0 is Sunday
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so that a leap day falls at the end of the
  // counted year. For 29 February 2024: 2023 + 505 - 20 + 5 + 3 + 29 = 2545, and 2545 % 7 = 4, a
  // Thursday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

TEST(SystemDate, AFixedDateStandsInForTodayUntilCleared) {
  HeadlessPc machine;
  // 1994 had no 29 February, so the checks below also show that a fixed date comes back field by
  // field, without being normalised.
  pc::SetFixedDate(pc::SystemDateValue{1994, 2, 29, 2});
  const pc::SystemDateValue fixed = pc::SystemDate();
  EXPECT_EQ(fixed.year, 1994);
  EXPECT_EQ(fixed.month, 2);
  EXPECT_EQ(fixed.day, 29);
  EXPECT_EQ(fixed.weekday, 2);

  pc::SetFixedDate(std::nullopt);
  const pc::SystemDateValue today = pc::SystemDate();
  EXPECT_GE(today.year, 2024);
  EXPECT_GE(today.month, 1);
  EXPECT_LE(today.month, 12);
  EXPECT_GE(today.day, 1);
  EXPECT_LE(today.day, 31);
  // The host's date varies from run to run, so its weekday is checked against a separate
  // calculation.
  EXPECT_EQ(today.weekday, WeekdayOf(today.year, today.month, today.day));
}

TEST(RunTime, EndingAndRunTimeErrorsUnwindWithTheirCodeAndTheReportStaysForTheUser) {
  HeadlessPc machine;
  const auto ended = machine.Run([] {
    pc::WriteStandardOutput("before ");
    pc::EndProgram(0);
  });
  EXPECT_TRUE(ended.ended);
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(pc::TakeStandardOutput(), "before ");
  // Taking the output empties it, so the error report below can be compared whole.
  EXPECT_EQ(pc::TakeStandardOutput(), "") << "taken once";

  const auto stopped = machine.Run([] { pc::RunError(106, "read ScreenNo.TXT"); });
  EXPECT_TRUE(stopped.ended);
  EXPECT_EQ(stopped.exitCode, 106);
  EXPECT_EQ(pc::TakeStandardOutput(), "Runtime error 106 at read ScreenNo.TXT.\n");

  // A body that simply returns counts neither as ended nor as out of keys.
  bool after = false;
  const auto returned = machine.Run([&after] { after = true; });
  EXPECT_TRUE(after);
  EXPECT_FALSE(returned.ended);
  EXPECT_FALSE(returned.keysExhausted);
}

}  // namespace
