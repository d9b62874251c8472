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

// Today's local date, or the fixed date set for tests.
SystemDateValue SystemDate();
void SetFixedDate(std::optional<SystemDateValue> date);

}  // namespace pc
