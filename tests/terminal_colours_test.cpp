// The terminal front end's choice of colours: NO_COLOR, COLORTERM, direct-colour descriptions and
// the direct variants tried for a terminal type; the numbered palette reset.
#include "frontend/terminal/terminal_colours.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <string>
#include <vector>

namespace {

using frontend::ColourRefused;
using frontend::ColourTermIsDirect;
using frontend::DescriptionIsDirect;
using frontend::DirectVariants;

// The values are passed in directly, with a null pointer for a variable that is not set, so the
// results do not depend on the environment the tests run in.
TEST(TerminalColours, NoColourAndColourTerm) {
  EXPECT_FALSE(ColourRefused(nullptr));
  EXPECT_FALSE(ColourRefused("")) << "an empty NO_COLOR asks for nothing";
  EXPECT_TRUE(ColourRefused("1"));
  EXPECT_TRUE(ColourRefused("0")) << "any value at all";
  EXPECT_FALSE(ColourTermIsDirect(nullptr));
  EXPECT_TRUE(ColourTermIsDirect("truecolor"));
  EXPECT_TRUE(ColourTermIsDirect("24bit"));
  EXPECT_FALSE(ColourTermIsDirect("256color"));
  EXPECT_FALSE(ColourTermIsDirect("TrueColor "));
  EXPECT_FALSE(ColourTermIsDirect(""));
  // A count of 0x1000000 (2^24, one per 24-bit colour) is enough without the flag, while 256 is
  // direct only with it.
  EXPECT_TRUE(DescriptionIsDirect(0x1000000, false));
  EXPECT_TRUE(DescriptionIsDirect(256, true));
  EXPECT_FALSE(DescriptionIsDirect(256, false));
  EXPECT_FALSE(DescriptionIsDirect(0x10000, false));
}

TEST(TerminalColours, DirectVariantsOfTerminalTypes) {
  struct Case {
    const char* term;
    std::vector<std::string> variants;
  };
  // The lists are compared in order: xterm-new must give its own direct name before xterm's. An
  // empty list means there is nothing to try, as for a type that is already direct.
  const std::vector<Case> cases = {
      {"xterm-256color", {"xterm-direct"}},
      {"xterm", {"xterm-direct"}},
      {"tmux-256color", {"tmux-direct"}},
      {"vte-256color", {"vte-direct"}},
      {"konsole-256color", {"konsole-direct"}},
      {"st-256color", {"st-direct"}},
      {"alacritty", {"alacritty-direct"}},
      {"xterm-kitty", {"kitty-direct"}},
      {"xterm-color", {"xterm-direct"}},
      {"xterm-new", {"xterm-new-direct", "xterm-direct"}},
      {"xterm-direct", {}},
      {"xterm-direct2", {}},
      {"screen-256color", {}},
      {"linux", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectVariants(c.term), c.variants) << c.term;
}

// Where the system has the direct-colour descriptions (Debian's ncurses-term), the variants
// named for the common terminals exist and are direct, so that the front end can open them.
TEST(TerminalColours, VariantsOnThisSystemAreDirect) {
  int found = 0;
  for (const char* term : {"xterm-256color", "tmux-256color", "vte-256color"}) {
    for (const std::string& name : DirectVariants(term)) {
      TERMINAL* saved = cur_term;
      int status = 0;
      // With a status pointer, setupterm returns an error for a missing description instead of
      // ending the process.
      if (setupterm(name.c_str(), -1, &status) != OK) continue;
      ++found;
      // tigetflag gives -1 for a name that is not a boolean capability, which would count as true
      // without the comparison.
      EXPECT_TRUE(DescriptionIsDirect(tigetnum("colors"), tigetflag("RGB") == 1)) << name;
      // Free first, while cur_term is still the new description; after the restore this would free
      // the saved one.
      del_curterm(cur_term);
      set_curterm(saved);
    }
  }
  if (found == 0) GTEST_SKIP() << "no direct-colour descriptions installed (ncurses-term)";
}

// A bare OSC 104 (st ignores it) is followed by a reset of each colour by number, with the same
// terminator; other resets (the Linux console's, none at all) get nothing more.
TEST(TerminalColours, NumberedResetBesideABareOsc104) {
  std::string bel;
  std::string st;
  for (int c = 0; c < 16; ++c) {
    bel += "\033]104;" + std::to_string(c) + "\007";
    st += "\033]104;" + std::to_string(c) + "\033\\";
  }
  EXPECT_EQ(frontend::NumberedPaletteReset("\033]104\007"), bel);
  EXPECT_EQ(frontend::NumberedPaletteReset("\033]104\033\\"), st);
  for (const char* other :
       {"", "\033]R", "\033]104;1\007", "\033]1040\007", "\033]104\007x", "\033]104"}) {
    EXPECT_EQ(frontend::NumberedPaletteReset(other), "") << other;
  }
}

}  // namespace
