// The pixel probe of the terminal front end as a state machine over the terminal's replies:
// which queries go out, in which rounds, and what the replies say (the replies are parsed by
// ParseProbeReplies, terminal_graphics.h).
//
// Rounds, each ended by a DA1 reply, which every terminal sends:
// 1. the cell size in pixels (CSI 16 t), secondary device attributes (DA2) and DA1;
// 2. the kitty graphics query, only where the terminal may show it nowhere: where the caller
//    allows it (terminal type and environment) and DA2 did not name a multiplexer (GNU screen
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

class PixelProbe {
 public:
  static constexpr std::int64_t kRoundMs = 300;

  // Round 1's queries; `columns` x `rows` is the window (0 when unknown). Times are
  // milliseconds on a monotonic clock.
  std::string Start(bool mayAskKitty, int columns, int rows, std::int64_t now,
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

 private:
  enum class Round : std::uint8_t { kIdle, kFirst, kKitty, kSixelArea, kDone };
  std::string EndOfRound(const ProbeReplies& round, std::int64_t now);

  Round round_ = Round::kIdle;
  bool mayAskKitty_ = false;
  int columns_ = 0;
  int rows_ = 0;
  std::int64_t roundMs_ = kRoundMs;
  std::int64_t deadline_ = 0;
  std::string replies_;  // of the current round
  ProbeReplies answers_;
};

}  // namespace frontend
