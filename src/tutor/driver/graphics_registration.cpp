/*
 * Offers each linked driver and then each linked font to the graphics library, paired with the
 * name to print if it is refused. The first refusal ends the program, so entries after it are not
 * tried.
 */
#include "tutor/driver/graphics_registration.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/runtime.h"

namespace tutor {
namespace {

using pc::gfx::LinkedDriver;
using pc::gfx::LinkedFont;

// Writes the failure line on standard output and ends the program with exit code 1 when a
// registration reported failure (a negative result).
void CheckRegistration(int result, std::string_view name) {
  // Zero counts as success too.
  if (result >= 0) return;
  std::string line = "\n";
  // The message is looked up from GraphResult(), not from `result`, so a graphics call placed
  // before this line could change what is reported.
  line.append(name).append(" : ").append(pc::gfx::GraphErrorMessage(pc::gfx::GraphResult()));
  line.append("\n");
  pc::WriteStandardOutput(line);
  pc::EndProgram(1);
}

}  // namespace

void RegisterLinkedGraphics() {
  constexpr std::array<std::pair<LinkedDriver, std::string_view>, 5> drivers = {{
      {LinkedDriver::kAttDriver, "AT&T"},
      {LinkedDriver::kCgaDriver, "CGA"},
      {LinkedDriver::kEgaVgaDriver, "EGA/VGA"},
      {LinkedDriver::kHercDriver, "HERC"},
      {LinkedDriver::kPc3270Driver, "PC-3270"},
  }};
  constexpr std::array<std::pair<LinkedFont, std::string_view>, 4> fonts = {{
      {LinkedFont::kGothic, "Gothic"},
      {LinkedFont::kSansSerif, "SansSerif"},
      {LinkedFont::kSmall, "Small"},
      {LinkedFont::kTriplex, "Triplex"},
  }};
  // Drivers go first, so when a driver and a font would both fail, the driver is named.
  for (const auto& [driver, name] : drivers) {
    CheckRegistration(pc::gfx::RegisterLinkedDriver(driver), name);
  }
  for (const auto& [font, name] : fonts) {
    CheckRegistration(pc::gfx::RegisterLinkedFont(font), name);
  }
}

}  // namespace tutor
