// The pixel probe of the terminal front end as a state machine over the terminal's replies:
// which queries go out, in which rounds, and what the replies say (the replies are parsed by
// ParseProbeReplies, terminal_graphics.h).
//
// Rounds, each ended by a DA1 reply, which every terminal sends:
// 1. the cell size in pixels (CSI 16 t), the terminal's name (XTVERSION) where the caller
//    allows it, secondary device attributes (DA2), the terminal's 16 colours where the caller
//    wants them (OSC 4), and DA1;
// 2. the kitty graphics query, only where the terminal is known to take it: a terminal that
//    does not parses the APC string as text and shows it (rxvt-unicode does). Known from the
//    caller (its terminal type and environment, see PlanProbe) or from the name the terminal
//    gave in round 1 (NamesKittyTerminal); and never where DA2 named a multiplexer (GNU screen
//    and tmux answer DA2 themselves, and show an APC string as the window's title, whatever
//    TERM says and even where their variables were not passed on, as through ssh);
// 3. for a sixel terminal that did not tell its cell size, the size of its sixel area.
// A round unanswered by its deadline ends the probe with what came before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/terminal/terminal_graphics.h"

namespace frontend {

// What the probe may ask a terminal, from what is known before it answers.
struct ProbePlan {
  bool kittyKnown = false;   // the terminal takes the kitty graphics query
  bool askVersion = false;   // the terminal may be asked its name (XTVERSION)
  bool readPalette = false;  // its 16 colours are wanted (to give them back at the end)
};

// The plan for terminal type `term` with environment `env` (getenv's answers): the kitty query
// is known to be taken where TERM names kitty, ghostty or WezTerm, or where the environment
// names one of those (or Konsole) and TERM is an xterm type, as they set it (a variable
// inherited by another terminal started from one of them comes with that terminal's TERM). The
// name is asked everywhere but on terminals whose type says they may take the query for
// something else (the Linux console sets its LEDs from a CSI q) and inside GNU screen or tmux.
ProbePlan PlanProbe(std::string_view term, const char* (*env)(const char*));

class PixelProbe {
 public:
  static constexpr std::int64_t kRoundMs = 300;

  // Round 1's queries; `columns` x `rows` is the window (0 when unknown). Times are
  // milliseconds on a monotonic clock.
  std::string Start(const ProbePlan& plan, int columns, int rows, std::int64_t now,
                    std::int64_t roundMs = kRoundMs);
  // Takes one reply of the terminal; returns the queries of the next round ("" for none).
  std::string OnReply(std::string_view reply, std::int64_t now);
  // Ends the probe when the current round's deadline has passed by `now`.
  void Expire(std::int64_t now);

  bool Outstanding() const { return round_ != Round::kIdle && round_ != Round::kDone; }
  bool Finished() const { return round_ == Round::kDone; }
  std::optional<std::int64_t> Deadline() const;
  // What the replies so far say.
  PixelSupport Result() const;
  // The bytes that give the terminal back the 16 colours it told in round 1; "" unless it told
  // them all.
  std::string PaletteRestore() const { return frontend::PaletteRestore(answers_.colours); }

 private:
  enum class Round : std::uint8_t { kIdle, kFirst, kKitty, kSixelArea, kDone };
  std::string EndOfRound(const ProbeReplies& round, std::int64_t now);

  Round round_ = Round::kIdle;
  ProbePlan plan_;
  int columns_ = 0;
  int rows_ = 0;
  std::int64_t roundMs_ = kRoundMs;
  std::int64_t deadline_ = 0;
  std::string replies_;  // of the current round
  ProbeReplies answers_;
};

}  // namespace frontend
