// The system date of the emulated PC.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

struct SystemDateValue {
  std::uint16_t year;
  std::uint16_t month;    // 1 to 12
  std::uint16_t day;      // 1 to 31
  std::uint16_t weekday;  // 0 is Sunday
};

struct SystemTimeValue {
  std::uint16_t hour;    // 0 to 23
  std::uint16_t minute;  // 0 to 59
};

// Today's local date, or the fixed date set for tests.
SystemDateValue SystemDate();
void SetFixedDate(std::optional<SystemDateValue> date);
// The local time of day; noon while a fixed date is set.
SystemTimeValue SystemTime();

}  // namespace pc
