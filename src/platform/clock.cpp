/*
 * Answers date and time queries from the host's local clock, unless the override shared through
 * Fixed() is set.
 */
#include "platform/clock.h"

#include <ctime>

namespace pc {
namespace {
std::optional<SystemDateValue>& Fixed() {
  static std::optional<SystemDateValue> fixed;
  return fixed;
}
}  // namespace

SystemDateValue SystemDate() {
  if (Fixed()) return *Fixed();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1; tm_wday already
  // has Sunday as 0.
  return SystemDateValue{static_cast<std::uint16_t>(local.tm_year + 1900),
                         static_cast<std::uint16_t>(local.tm_mon + 1),
                         static_cast<std::uint16_t>(local.tm_mday),
                         static_cast<std::uint16_t>(local.tm_wday)};
}

SystemTimeValue SystemTime() {
  if (Fixed()) return SystemTimeValue{12, 0};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return SystemTimeValue{static_cast<std::uint16_t>(local.tm_hour),
                         static_cast<std::uint16_t>(local.tm_min)};
}

void SetFixedDate(std::optional<SystemDateValue> date) {
  // An empty optional puts both readers back on the host clock.
  Fixed() = date;
}

}  // namespace pc
