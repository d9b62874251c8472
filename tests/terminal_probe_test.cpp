// The pixel probe against a terminal played on a pseudo-terminal: which queries each kind of
// terminal gets, and the cell size that a sixel terminal's graphics area gives when the window's
// pixel size counts borders.
#include "frontend/terminal/terminal_probe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frontend/terminal/terminal_graphics.h"
#include "frontend/terminal/terminal_input.h"

namespace {

using frontend::PixelProtocol;

// Sends the probe on `outFd` and reads the replies from `inFd` (a terminal already in raw mode,
// echo off) until the probe ends, through the decoder as the front end does; every round waits at
// most `timeoutMs`.
frontend::PixelSupport ProbeTerminal(int inFd, int outFd, const frontend::ProbePlan& plan,
                                     int timeoutMs) {
  const auto now = [] {
    return static_cast<frontend::Millis>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
  };
  const auto writeAll = [outFd](std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(outFd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  };
  winsize size{};
  if (ioctl(outFd, TIOCGWINSZ, &size) != 0) size = {};
  frontend::InputDecoder decoder(std::vector<frontend::KeySequence>{}, true);
  frontend::PixelProbe probe;
  writeAll(probe.Start(plan, size.ws_col, size.ws_row, now(), timeoutMs));
  decoder.SetProbeOutstanding(true);
  while (probe.Outstanding()) {
    const frontend::Millis left = *probe.Deadline() - now();
    pollfd p{inFd, POLLIN, 0};
    const int ready = left > 0 ? poll(&p, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0 && (p.revents & POLLIN) != 0) {
      char buffer[512];
      const ssize_t n = read(inFd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), now());
    }
    while (const auto event = decoder.Next(now())) {
      if (event->kind == frontend::InputEvent::Kind::kReply)
        writeAll(probe.OnReply(event->reply, now()));
    }
    probe.Expire(now());
  }
  return probe.Result();
}

// How the played terminal answers.
struct Terminal {
  std::string da1;        // the DA1 reply
  std::string cellSize;   // the reply to CSI 16 t, "" to ignore it
  std::string sixelArea;  // the reply to XTSMGRAPHICS, "" to ignore it
};

// A pseudo-terminal of 80 x 25 cells whose pixel size (804 x 504) counts a border of 2 pixels
// around cells of 10 x 20, as xterm's does.
class ProbePty : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    size.ws_xpixel = 804;
    size.ws_ypixel = 504;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    termios modes;
    ASSERT_EQ(tcgetattr(slave_, &modes), 0);
    cfmakeraw(&modes);
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &modes), 0);
  }
  void TearDown() override {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  // Runs the probe against `terminal`; `*received` gets every byte the probe sent.
  frontend::PixelSupport Probe(const Terminal& terminal, std::string* received) {
    std::thread player([&] {
      std::string seen;
      std::size_t answered = 0;  // bytes of `seen` already answered
      char buffer[256];
      for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return;
        seen.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t da1; (da1 = seen.find("\033[c", answered)) != std::string::npos;) {
          const std::string queries = seen.substr(answered, da1 - answered);
          std::string reply;
          if (queries.find("\033[16t") != std::string::npos) reply += terminal.cellSize;
          if (queries.find("\033[?2;1;0S") != std::string::npos) reply += terminal.sixelArea;
          reply += terminal.da1;
          if (write(master_, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size()))
            return;
          answered = da1 + 3;
        }
        if (seen.find("\033[quit") != std::string::npos) break;
      }
      *received = seen.substr(0, seen.find("\033[quit"));
    });
    const frontend::PixelSupport support = ProbeTerminal(slave_, slave_, {}, 2000);
    const std::string quit = "\033[quit";
    EXPECT_EQ(write(slave_, quit.data(), quit.size()), static_cast<ssize_t>(quit.size()));
    player.join();
    return support;
  }

  int master_ = -1;
  int slave_ = -1;
};

TEST_F(ProbePty, SixelTerminalsWithoutCellSizeAreAskedForTheirGraphicsArea) {
  struct Case {
    const char* name;
    Terminal terminal;
    PixelProtocol protocol;
    int cellWidth;
    int cellHeight;
    bool askedArea;
  };
  const std::vector<Case> cases = {
      // xterm as a VT340: the area is the text area, 800 x 500, not the window's 804 x 504.
      {"sixel, area told",
       {"\033[?63;1;2;4;6;9;15;16;22;28c", "", "\033[?2;0;800;500S"},
       PixelProtocol::kSixel,
       10,
       20,
       true},
      {"sixel, cell size told",
       {"\033[?63;4c", "\033[6;16;8t", "\033[?2;0;800;500S"},
       PixelProtocol::kSixel,
       8,
       16,
       false},
      {"sixel, area refused",
       {"\033[?63;4c", "", "\033[?2;3;0S"},
       PixelProtocol::kSixel,
       0,
       0,
       true},
      {"sixel, area query unknown", {"\033[?63;4c", "", ""}, PixelProtocol::kSixel, 0, 0, true},
      {"no pixels: not asked",
       {"\033[?64;1;2;6;9;15;22c", "", "\033[?2;0;800;500S"},
       PixelProtocol::kNone,
       0,
       0,
       false},
  };
  for (const Case& c : cases) {
    std::string received;
    const frontend::PixelSupport support = Probe(c.terminal, &received);
    EXPECT_EQ(support.protocol, c.protocol) << c.name;
    EXPECT_EQ(support.cellWidth, c.cellWidth) << c.name;
    EXPECT_EQ(support.cellHeight, c.cellHeight) << c.name;
    const std::string expected =
        frontend::ProbeQueries() + (c.askedArea ? frontend::SixelAreaQuery() : "");
    EXPECT_EQ(received, expected) << c.name;
  }
}

TEST(ProbeReplies, SixelAreaGivesCellsOfTheWindowOnlyWithoutACellSizeReply) {
  struct Case {
    const char* name;
    std::string replies;
    int columns;
    int rows;
    int cellWidth;
    int cellHeight;
  };
  const std::vector<Case> cases = {
      {"area of 80 x 25 cells", "\033[?2;0;800;500S\033[?63;4c", 80, 25, 10, 20},
      {"area capped by the terminal gives smaller cells", "\033[?2;0;1000;1000S\033[?63;4c", 132,
       60, 7, 16},
      {"the cell-size reply wins", "\033[6;16;8t\033[?2;0;800;500S\033[?63;4c", 80, 25, 8, 16},
      {"window size unknown", "\033[?2;0;800;500S\033[?63;4c", 0, 0, 0, 0},
      {"area smaller than a pixel a cell", "\033[?2;0;40;20S\033[?63;4c", 80, 25, 0, 0},
      {"another item's reply", "\033[?1;0;1024S\033[?63;4c", 80, 25, 0, 0},
      {"failure status", "\033[?2;1;800;500S\033[?63;4c", 80, 25, 0, 0},
  };
  for (const Case& c : cases) {
    const auto support =
        frontend::SupportFrom(frontend::ParseProbeReplies(c.replies), c.columns, c.rows);
    EXPECT_EQ(support.protocol, PixelProtocol::kSixel) << c.name;
    EXPECT_EQ(support.cellWidth, c.cellWidth) << c.name;
    EXPECT_EQ(support.cellHeight, c.cellHeight) << c.name;
  }
  EXPECT_EQ(frontend::SixelAreaQuery(), "\033[?2;1;0S\033[c");
}

// The kitty query goes out only in a round of its own, after the terminal has said what it is,
// and only to a terminal known to take it (a terminal that does not, as rxvt-unicode, shows it
// as text): known before (TERM, the environment) or from the name it gives; never where a
// multiplexer answers, whatever TERM and the environment said.
TEST(PixelProbe, KittyIsAskedOnlyOfTerminalsKnownToTakeIt) {
  struct Case {
    const char* name;
    bool kittyKnown;
    std::string firstReplies;
    bool askedKitty;
    std::string kittyReplies;
    PixelProtocol protocol;
  };
  const std::vector<Case> cases = {
      {"kitty", true, "\033[6;20;10t\033[>1;4000;29c\033[?62;c", true,
       "\033_Gi=31;OK\033\\\033[?62;c", PixelProtocol::kKitty},
      {"kitty known by its name only", false,
       "\033[6;20;10t\033P>|kitty(0.26.5)\033\\\033[>1;4000;29c\033[?62;c", true,
       "\033_Gi=31;OK\033\\\033[?62;c", PixelProtocol::kKitty},
      {"WezTerm by its name", false, "\033P>|WezTerm 20240203\033\\\033[?65;4c", true,
       "\033_Gi=31;OK\033\\\033[?65;4c", PixelProtocol::kKitty},
      {"a terminal that refuses", true, "\033[6;20;10t\033[>41;379;0c\033[?63;4c", true,
       "\033_Gi=31;ENOTSUPPORTED\033\\\033[?63;4c", PixelProtocol::kSixel},
      {"rxvt-unicode: not known, no name", false, "\033[>85;95;0c\033[?1;2c", false, "",
       PixelProtocol::kNone},
      {"xterm names itself", false,
       "\033[6;20;10t\033P>|XTerm(379)\033\\\033[>41;379;0c\033[?63;4c", false, "",
       PixelProtocol::kSixel},
      {"tmux, TERM and TMUX not telling", true, "\033[>84;0;0c\033[?1;2c", false, "",
       PixelProtocol::kNone},
      {"tmux inside kitty, by its name", false, "\033P>|kitty(0.26.5)\033\\\033[>84;0;0c\033[?1;2c",
       false, "", PixelProtocol::kNone},
      {"GNU screen", true, "\033[>83;40800;0c\033[?1;2c", false, "", PixelProtocol::kNone},
      {"no DA2 answer", true, "\033[?62;c", true, "\033[?62;c", PixelProtocol::kNone},
  };
  for (const Case& c : cases) {
    frontend::PixelProbe probe;
    const frontend::ProbePlan plan{.kittyKnown = c.kittyKnown, .askVersion = true};
    EXPECT_EQ(probe.Start(plan, 80, 25, 0), frontend::ProbeQueries({.version = true})) << c.name;
    const std::string next = probe.OnReply(c.firstReplies, 10);
    EXPECT_EQ(next, c.askedKitty ? frontend::KittyQueries() : "") << c.name;
    if (c.askedKitty) {
      EXPECT_TRUE(probe.Outstanding()) << c.name;
      EXPECT_EQ(probe.OnReply(c.kittyReplies, 20), "") << c.name;
    }
    EXPECT_TRUE(probe.Finished()) << c.name;
    EXPECT_EQ(probe.Result().protocol, c.protocol) << c.name;
  }
  // A kitty round unanswered ends the probe with the first round's answers.
  frontend::PixelProbe probe;
  probe.Start({.kittyKnown = true}, 80, 25, 0);
  ASSERT_EQ(probe.OnReply("\033[6;20;10t\033[?62;4c", 10), frontend::KittyQueries());
  probe.Expire(10 + frontend::PixelProbe::kRoundMs - 1);
  EXPECT_TRUE(probe.Outstanding());
  probe.Expire(10 + frontend::PixelProbe::kRoundMs);
  EXPECT_TRUE(probe.Finished());
  EXPECT_EQ(probe.Result().protocol, PixelProtocol::kSixel);
  EXPECT_EQ(probe.Result().cellWidth, 10);
}

// What TERM and the environment allow before the terminal has answered.
TEST(PixelProbe, PlanFromTheTerminalTypeAndEnvironment) {
  struct Case {
    const char* name;
    const char* term;
    std::vector<std::pair<std::string, std::string>> env;
    bool kittyKnown;
    bool askVersion;
  };
  const std::vector<Case> cases = {
      {"kitty's own TERM", "xterm-kitty", {}, true, true},
      {"ghostty's own TERM", "xterm-ghostty", {}, true, true},
      {"WezTerm's own TERM", "wezterm", {}, true, true},
      {"kitty with TERM set to xterm", "xterm-256color", {{"KITTY_WINDOW_ID", "1"}}, true, true},
      {"WezTerm by TERM_PROGRAM", "xterm-256color", {{"TERM_PROGRAM", "WezTerm"}}, true, true},
      {"Konsole", "xterm-256color", {{"KONSOLE_VERSION", "230805"}}, true, true},
      {"rxvt-unicode started from kitty",
       "rxvt-unicode-256color",
       {{"KITTY_WINDOW_ID", "1"}},
       false,
       true},
      {"xterm", "xterm", {}, false, true},
      {"rxvt-unicode", "rxvt-unicode-256color", {}, false, true},
      {"st", "st-256color", {}, false, true},
      {"another TERM_PROGRAM", "xterm-256color", {{"TERM_PROGRAM", "vscode"}}, false, true},
      {"the Linux console", "linux", {}, false, false},
      {"kitty's TERM inside tmux",
       "xterm-kitty",
       {{"TMUX", "/tmp/tmux-0/default,1,0"}},
       false,
       false},
      {"GNU screen", "screen.xterm-256color", {{"STY", "1.pts-0"}}, false, false},
      {"tmux's TERM without TMUX", "tmux-256color", {}, false, false},
  };
  static const std::vector<std::pair<std::string, std::string>>* current = nullptr;
  for (const Case& c : cases) {
    current = &c.env;
    const frontend::ProbePlan plan = frontend::PlanProbe(c.term, [](const char* name) {
      for (const auto& [key, value] : *current) {
        if (key == name) return value.c_str();
      }
      return static_cast<const char*>(nullptr);
    });
    EXPECT_EQ(plan.kittyKnown, c.kittyKnown) << c.name;
    EXPECT_EQ(plan.askVersion, c.askVersion) << c.name;
    EXPECT_FALSE(plan.readPalette) << c.name;
  }
  current = nullptr;
}

// The terminal's colours read in the first round come back as the bytes that set them again,
// only when all 16 were told.
TEST(PixelProbe, ThePaletteToldIsGivenBackWhole) {
  std::string replies;
  std::string expected;
  for (int colour = 0; colour < 16; ++colour) {
    const std::string rgb = "rgb:" + std::to_string(colour) + "0/00/ff";
    // Answers ended by BEL, as the queries are, or by ST.
    replies += "\033]4;" + std::to_string(colour) + ";" + rgb + (colour % 2 ? "\a" : "\033\\");
    expected += "\033]4;" + std::to_string(colour) + ";" + rgb + "\033\\";
  }
  frontend::PixelProbe probe;
  const std::string queries = probe.Start({.readPalette = true}, 80, 25, 0);
  EXPECT_EQ(queries, frontend::ProbeQueries({.palette = true}));
  EXPECT_NE(queries.find("\033]4;0;?\a"), std::string::npos);
  EXPECT_NE(queries.find("\033]4;15;?\a"), std::string::npos);
  EXPECT_LT(queries.find("\033]4;15;?"), queries.find("\033[c"));  // DA1 last
  EXPECT_EQ(probe.OnReply(replies + "\033[>85;95;0c\033[?1;2c", 10), "");
  EXPECT_TRUE(probe.Finished());
  EXPECT_EQ(probe.PaletteRestore(), expected);

  struct Case {
    const char* name;
    std::string replies;
  };
  const std::vector<Case> partial = {
      {"no answers", "\033[?1;2c"},
      {"fifteen colours", replies.substr(0, replies.rfind("\033]4;15")) + "\033[?1;2c"},
      {"an answer with the query's question mark",
       replies.substr(0, replies.rfind("\033]4;15")) + "\033]4;15;?\a\033[?1;2c"},
      {"an index out of range instead of 15",
       replies.substr(0, replies.rfind("\033]4;15")) + "\033]4;16;rgb:00/00/00\a\033[?1;2c"},
  };
  for (const Case& c : partial) {
    frontend::PixelProbe p;
    p.Start({.readPalette = true}, 80, 25, 0);
    p.OnReply(c.replies, 10);
    EXPECT_TRUE(p.Finished()) << c.name;
    EXPECT_EQ(p.PaletteRestore(), "") << c.name;
  }
}

}  // namespace
