/*
 * Works out which pixel graphics a terminal offers by trading queries and replies, without itself
 * reading, writing or looking at a clock: the caller sends the strings returned and passes in
 * replies and times. Start opens the first round, OnReply gathers replies until the round is
 * complete, and EndOfRound stores them in answers_ and picks the next round or the end. The caller
 * must also call Expire, since OnReply does not check the deadline.
 */
#include "frontend/terminal/terminal_probe.h"

namespace frontend {
namespace {

// Replies of one round beyond this are not a terminal's answers: the round ends.
constexpr std::size_t kMaxRoundReplies = 4096;

}  // namespace

ProbePlan PlanProbe(std::string_view term, const char* (*env)(const char*)) {
  const auto set = [env](const char* name) {
    const char* value = env(name);
    return value != nullptr && value[0] != '\0';
  };
  const auto is = [env](const char* name, std::string_view wanted) {
    const char* value = env(name);
    return value != nullptr && value == wanted;
  };
  ProbePlan plan;
  const bool multiplexed = set("TMUX") || set("STY");
  if (multiplexed) return plan;
  plan.askVersion = true;
  for (const std::string_view prefix : {"linux", "screen", "tmux", "vt", "dumb", "cons", "ansi"}) {
    if (term.starts_with(prefix)) plan.askVersion = false;
  }
  const bool kittyType =
      term == "xterm-kitty" || term == "xterm-ghostty" || term.starts_with("wezterm");
  const bool kittyEnvironment = set("KITTY_WINDOW_ID") || set("GHOSTTY_RESOURCES_DIR") ||
                                set("KONSOLE_VERSION") || is("TERM_PROGRAM", "WezTerm") ||
                                is("TERM_PROGRAM", "ghostty");
  // With TERM=xterm-256color and KITTY_WINDOW_ID set this is true; with TERM=rxvt-unicode the same
  // variable does not count.
  plan.kittyKnown = kittyType || (kittyEnvironment && term.starts_with("xterm"));
  return plan;
}

std::string PixelProbe::Start(const ProbePlan& plan, int columns, int rows, std::int64_t now,
                              std::int64_t roundMs) {
  round_ = Round::kFirst;
  plan_ = plan;
  columns_ = columns;
  rows_ = rows;
  roundMs_ = roundMs;
  deadline_ = now + roundMs_;
  replies_.clear();
  answers_ = {};
  return ProbeQueries({plan.askVersion, plan.readPalette});
}

// Joins the replies and parses the whole round afresh each time. A reply that comes when no round
// is open is dropped.
std::string PixelProbe::OnReply(std::string_view reply, std::int64_t now) {
  if (!Outstanding()) return {};
  replies_.append(reply);
  const ProbeReplies round = ParseProbeReplies(replies_);
  // An oversized round ends with da1 false, and without da1 EndOfRound opens no further round, so
  // the probe is then done.
  if (!round.da1 && replies_.size() <= kMaxRoundReplies) return {};
  replies_.clear();
  return EndOfRound(round, now);
}

std::string PixelProbe::EndOfRound(const ProbeReplies& round, std::int64_t now) {
  deadline_ = now + roundMs_;
  switch (round_) {
    // The first round fills all of answers_; later rounds replace only their own fields, so the
    // colours told here remain for PaletteRestore.
    case Round::kFirst:
      answers_ = round;
      answers_.kittyOk = false;  // only the kitty round's answer counts
      if (round.da1 && !round.multiplexer &&
          (plan_.kittyKnown || NamesKittyTerminal(round.version))) {
        round_ = Round::kKitty;
        return KittyQueries();
      }
      break;
    case Round::kKitty:
      answers_.kittyOk = round.kittyOk;
      break;
    case Round::kSixelArea:
      answers_.sixelAreaWidth = round.sixelAreaWidth;
      answers_.sixelAreaHeight = round.sixelAreaHeight;
      round_ = Round::kDone;
      return {};
    case Round::kIdle:
    case Round::kDone:
      return {};
  }
  // Only a terminal that shows sixels is asked for their area: elsewhere the query is unknown.
  const PixelSupport support = SupportFrom(answers_);
  if (round.da1 && support.protocol == PixelProtocol::kSixel && support.cellWidth == 0 &&
      columns_ > 0 && rows_ > 0) {
    round_ = Round::kSixelArea;
    return SixelAreaQuery();
  }
  round_ = Round::kDone;
  return {};
}

// Replies of the unfinished round stay unparsed, so Result rests on completed rounds alone.
void PixelProbe::Expire(std::int64_t now) {
  if (Outstanding() && now >= deadline_) round_ = Round::kDone;
}

std::optional<std::int64_t> PixelProbe::Deadline() const {
  if (!Outstanding()) return std::nullopt;
  return deadline_;
}

PixelSupport PixelProbe::Result() const {
  return SupportFrom(answers_, columns_, rows_);
}

}  // namespace frontend
