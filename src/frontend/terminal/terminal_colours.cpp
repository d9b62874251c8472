/*
 * Answers colour questions from the strings and numbers the caller passes in, and builds
 * description names and reset sequences as text; it keeps no state, so call order does not matter.
 */
#include "frontend/terminal/terminal_colours.h"

#include <array>
#include <string_view>
#include <utility>

namespace frontend {

bool ColourRefused(const char* noColor) {
  return noColor != nullptr && noColor[0] != '\0';
}

bool ColourTermIsDirect(const char* colorterm) {
  if (colorterm == nullptr) return false;
  const std::string_view value(colorterm);
  return value == "truecolor" || value == "24bit";
}

bool DescriptionIsDirect(int colours, bool rgbFlag) {
  return rgbFlag || colours >= 0x1000000;
}

std::vector<std::string> DirectVariants(const std::string& term) {
  // Without the empty check the code below would build the name "-direct".
  if (term.empty() || term.find("direct") != std::string::npos) return {};
  // Types whose direct variant is not named after them.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kRenamed = {
      {{"xterm-kitty", "kitty-direct"}, {"xterm-ghostty", "xterm-direct"}}};
  for (const auto& [from, to] : kRenamed) {
    if (term == from) return {std::string(to)};
  }
  // GNU screen keeps no 24-bit colours; the Linux console has none.
  if (term.starts_with("screen") || term.starts_with("linux")) return {};
  std::string base = term;
  for (const std::string_view suffix :
       {"-256color", "-88color", "-16color", "-color", "-truecolor", "-24bit"}) {
    // At most one suffix comes off: "xterm-256color" becomes "xterm", while a name without one
    // stays whole.
    if (base.ends_with(suffix)) {
      base.resize(base.size() - suffix.size());
      break;
    }
  }
  std::vector<std::string> names = {base + "-direct"};
  // Terminals that present themselves as xterm under a name of their own.
  if (base != "xterm" && base.starts_with("xterm")) names.push_back("xterm-direct");
  return names;
}

std::string NumberedPaletteReset(std::string_view origColors) {
  constexpr std::string_view kBare = "\033]104";
  if (origColors.substr(0, kBare.size()) != kBare) return {};
  // The prefix matched, so the string is long enough for this substr not to throw.
  const std::string_view terminator = origColors.substr(kBare.size());
  // The rest must be exactly BEL or ESC backslash; a reset with numbers or further sequences after
  // it gives an empty result.
  if (terminator != "\007" && terminator != "\033\\") return {};
  std::string reset;
  for (int colour = 0; colour < 16; ++colour) {
    reset += std::string(kBare) + ";" + std::to_string(colour) + std::string(terminator);
  }
  return reset;
}

}  // namespace frontend
