/*
 * Judges one typed line against the problem and words the verdict. CheckPadLine reads the line,
 * turns away what cannot be checked, then decides every reading of its ambiguous places. A line
 * that does not hold is tried at the problem's other moment where there is one, and failing that
 * goes to OffVerdict, which looks for a known slip or says which side is off. The order matters:
 * the early returns rule out cases the later steps take for granted, such as a line with a single
 * side. Nothing is kept between calls.
 */
#include "tutor/core/pad_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/core/motion_model.h"
#include "tutor/core/pad_decide.h"
#include "tutor/core/pad_line.h"
#include "tutor/core/pad_slips.h"

namespace tutor {
namespace {

using pad_detail::DecideLine;
using pad_detail::Decision;
using pad_detail::Fits;
using pad_detail::Found;
using pad_detail::HasNumbers;
using pad_detail::Letter;
using pad_detail::LineDecision;
using pad_detail::NodeOf;
using pad_detail::Ordinal;
using pad_detail::SideName;
using pad_detail::WithExactFactors;

// The sentence of a line that holds in one reading of its places that read two ways, `holding`,
// and not in the other.
std::string AmbiguitySentence(std::string_view text, const std::vector<Ambiguity>& places,
                              const ReadOptions& holding) {
  // Short wordings go in clauses, the same with the rejected meaning added in longer. Both get one
  // entry for each kind of ambiguity found, so their sizes match.
  std::vector<std::string> clauses;
  std::vector<std::string> longer;
  for (const AmbiguityKind kind : {AmbiguityKind::kSeconds, AmbiguityKind::kDivision}) {
    // The first place of a kind is quoted for all of them, since a reading option applies to every
    // place of its kind at once.
    const auto place = std::find_if(places.begin(), places.end(),
                                    [kind](const Ambiguity& a) { return a.kind == kind; });
    if (place == places.end()) continue;
    const std::string whole(text.substr(place->begin, place->end - place->begin));
    if (kind == AmbiguityKind::kSeconds) {
      // The split is the end of the number: "4 S" has the number "4" and reads "4 S means 4
      // seconds" or "4 S means 4 times S".
      const std::string number(text.substr(place->begin, place->split - place->begin));
      const std::string seconds = number + (number == "1" ? " second" : " seconds");
      const std::string times = number + " times S";
      const bool s = holding.secondsForS;
      clauses.push_back(whole + " means " + (s ? seconds : times));
      longer.push_back(clauses.back() + ", not " + (s ? times : seconds));
    } else {
      // The place begins at the slash, hence the + 1. For /2AS the divisor is "2AS" and the first
      // factor "2", giving "/2AS divides by all of 2AS" or "/2AS divides by 2 alone".
      const std::string divisor(text.substr(place->begin + 1, place->end - place->begin - 1));
      const std::string first(text.substr(place->begin + 1, place->split - place->begin - 1));
      const std::string all = "all of " + divisor, alone = first + " alone";
      const bool w = holding.divideWholeProduct;
      clauses.push_back(whole + " divides by " + (w ? all : alone));
      longer.push_back(clauses.back() + ", not by " + (w ? alone : all));
    }
  }
  const std::string one = "It holds if " + (longer.size() == 1 ? longer[0] : "") + ".";
  if (longer.size() == 1 && Fits(one)) return one;
  // Needs at least one place. The callers come here only when a second reading exists, and
  // Readings adds one only for a recorded ambiguity.
  const std::string both =
      "It holds if " + clauses[0] + (clauses.size() > 1 ? " and " + clauses[1] : "") + ".";
  if (Fits(both)) return both;
  // The quoted pieces come from the typed line and can be long, so the last resort quotes nothing.
  return "It holds in one reading of this line: brackets or * make it plain.";
}

// The other fields keep their defaults; ReadFault adds `at` afterwards for an unreadable line.
LineVerdict Plain(LineJudgement judgement, std::string sentence) {
  LineVerdict v;
  v.judgement = judgement;
  v.sentence = std::move(sentence);
  return v;
}

// A line that cannot be checked as read: empty, without an = sign, cut short or unreadable. None
// for a line read whole.
std::optional<LineVerdict> ReadFault(std::string_view text, const ReadResult& read) {
  switch (read.problem) {
    case ReadProblem::kEmpty:
      return Plain(LineJudgement::kEmpty, "There is nothing on this line to check.");
    case ReadProblem::kNoEquals:
      return Plain(LineJudgement::kNoEquals,
                   "This line has no = sign, so there is nothing to check.");
    case ReadProblem::kEndsEarly:
      return Plain(LineJudgement::kEndsEarly,
                   "This line stops too soon: something is missing at its end.");
    case ReadProblem::kUnreadable: {
      // The index is within the text: the reader reports a failure at or past the end as
      // kEndsEarly instead.
      LineVerdict v =
          Plain(LineJudgement::kUnreadable,
                "I cannot read this line from \"" + std::string(1, text[read.at]) + "\" on.");
      v.at = read.at;
      return v;
    }
    case ReadProblem::kNone:
      break;
  }
  return std::nullopt;
}

// A line with a letter of a quantity the data do not fix, which it cannot be checked for.
std::optional<LineVerdict> NotFixed(const PadLine& line, const MotionModel& model) {
  // One bit for each quantity, at its Index, gathered over all sides. If several are not fixed,
  // the first in the order of kQuantities is named.
  unsigned used = 0;
  for (const int side : line.sides) used |= QuantitiesUsed(line, side);
  for (const Quantity q : kQuantities) {
    if ((used & (1u << Index(q))) && !model.Fixed(q)) {
      return Plain(LineJudgement::kNotFixed, "Your data do not fix " + Letter(q) +
                                                 ", so I cannot check a line with " + Letter(q) +
                                                 " in it.");
    }
  }
  return std::nullopt;
}

// Each reading of the places that read two ways, the plain one first.
std::vector<ReadOptions> Readings(const PadLine& line) {
  const bool seconds =
      std::any_of(line.ambiguities.begin(), line.ambiguities.end(),
                  [](const Ambiguity& a) { return a.kind == AmbiguityKind::kSeconds; });
  const bool division =
      std::any_of(line.ambiguities.begin(), line.ambiguities.end(),
                  [](const Ambiguity& a) { return a.kind == AmbiguityKind::kDivision; });
  // The empty options are the plain reading: an S after a number is the displacement, and a slash
  // divides by the next factor alone. CheckPadLine relies on it being at index 0.
  std::vector<ReadOptions> readings = {{}};
  if (seconds) readings.push_back({true, false});
  if (division) {
    // Taken before the loop, which appends to the vector it reads. With both kinds present there
    // are four readings: plain, seconds, whole divisor, and both.
    const std::size_t n = readings.size();
    for (std::size_t i = 0; i < n; ++i) readings.push_back({readings[i].secondsForS, true});
  }
  return readings;
}

// The sentence of an = that is off where no slip fits: which side comes to a value of the
// problem, if either.
void SayWhatDiffers(LineVerdict& v, std::optional<Quantity> leftIs, std::optional<Quantity> rightIs,
                    int link, std::size_t sides) {
  if (leftIs.has_value() != rightIs.has_value()) {
    // The side that comes to a value is taken as right and the other as off. `link` is 0-based and
    // is the side left of the =, link + 1 the side right of it.
    const int off = leftIs ? link + 1 : link;
    v.side = leftIs ? LineSide::kRight : LineSide::kLeft;
    v.sentence = SideName(off, link, sides) + " is off: it comes to none of this problem's values.";
    if (!Fits(v.sentence)) v.sentence = SideName(off, link, sides) + " is off.";
  } else if (leftIs) {
    v.side = LineSide::kBoth;
    v.sentence = sides == 2 ? "The sides differ: the left comes to " + Letter(*leftIs) +
                                  ", the right to " + Letter(*rightIs) + "."
                            : "At the " + Ordinal(link + 1) + " =, one part comes to " +
                                  Letter(*leftIs) + ", the other to " + Letter(*rightIs) + ".";
  } else {
    // The side stays kNone here, as nothing tells which one is at fault.
    v.sentence = sides == 2 ? "The sides differ, and neither comes to a value of this problem."
                            : "At the " + Ordinal(link + 1) +
                                  " =, the parts differ, and neither is a value of this problem.";
  }
}

// The verdict of a line off at the = after side `link`: the side, and the slip if one fits.
LineVerdict OffVerdict(std::string_view text, const PadLine& line, int link,
                       const MotionModel& model, const ProblemState& problem) {
  const int left = line.sides[static_cast<std::size_t>(link)];
  const int right = line.sides[static_cast<std::size_t>(link) + 1];
  const std::optional<Quantity> leftIs = pad_detail::SideValue(line, left, model);
  const std::optional<Quantity> rightIs = pad_detail::SideValue(line, right, model);
  // The side likelier to hold the slip first: one with typed numbers that comes to no value of
  // the problem, else the longer.
  auto isPlain = [&](int root, bool comesToValue) {
    return comesToValue || !HasNumbers(line, root);
  };
  const bool leftPlain = isPlain(left, leftIs.has_value());
  const bool rightPlain = isPlain(right, rightIs.has_value());
  const std::size_t leftLength = NodeOf(line, left).end - NodeOf(line, left).begin;
  const std::size_t rightLength = NodeOf(line, right).end - NodeOf(line, right).begin;
  // In V = 3 + 4*2, where the right comes to no value, V is plain and the right is not, so the
  // right is tried first. If both or neither are plain, the longer text goes first, and on equal
  // length the left.
  const bool rightFirst = leftPlain != rightPlain ? leftPlain : rightLength > leftLength;
  const std::array<int, 2> order =
      rightFirst ? std::array<int, 2>{link + 1, link} : std::array<int, 2>{link, link + 1};
  // Parallel to `order`: each entry tells whether the side at the same place there comes to a
  // value.
  const std::array<bool, 2> valued =
      rightFirst ? std::array<bool, 2>{rightIs.has_value(), leftIs.has_value()}
                 : std::array<bool, 2>{leftIs.has_value(), rightIs.has_value()};
  LineVerdict v;
  v.judgement = LineJudgement::kOff;
  // The verdict counts = signs from 1, the rest of the code from 0.
  v.link = link + 1;
  const std::optional<Found> found =
      pad_detail::FindSlip(line, link, model, problem, order, valued);
  if (found) {
    v.slip = found->slip;
    // A negative side from FindSlip is reported as both sides.
    v.side = found->side < 0 ? LineSide::kBoth
                             : (found->side == link ? LineSide::kLeft : LineSide::kRight);
    v.sentence = pad_detail::SlipSentence(text, *found, line, link);
    return v;
  }
  SayWhatDiffers(v, leftIs, rightIs, link, line.sides.size());
  return v;
}

}  // namespace

LineVerdict CheckPadLine(std::string_view text, const ProblemState& problem) {
  const ReadResult read = ReadPadLine(text);
  if (std::optional<LineVerdict> fault = ReadFault(text, read)) return *fault;
  const MotionModel model(problem);
  if (std::optional<LineVerdict> notFixed = NotFixed(read.line, model)) return *notFixed;

  const std::vector<ReadOptions> readings = Readings(read.line);
  // The line as read is kept beside this copy, because the other moment has to judge the factors
  // against its own values.
  const PadLine line = WithExactFactors(read.line, model);
  const LineDecision plain = DecideLine(line, model);
  std::optional<ReadOptions> holding;
  bool anotherFails = false;
  // Starts at 1, as the plain reading is decided above. The text is read again each time, since an
  // option changes the node tree itself. An undecided reading sets neither variable.
  for (std::size_t i = 1; i < readings.size(); ++i) {
    const LineDecision d =
        DecideLine(WithExactFactors(ReadPadLine(text, readings[i]).line, model), model);
    if (d.decision == Decision::kHolds && !holding) holding = readings[i];
    if (d.decision == Decision::kFails) anotherFails = true;
  }
  if (plain.decision == Decision::kHolds) {
    // A line that holds as read plainly is still ambiguous if another reading fails; one that is
    // merely undecided does not spoil the verdict.
    if (anotherFails) {
      return Plain(LineJudgement::kAmbiguous,
                   AmbiguitySentence(text, read.line.ambiguities, readings[0]));
    }
    return Plain(LineJudgement::kTrue, read.line.sides.size() == 2
                                           ? "True: both sides agree, to the figures you typed."
                                           : "True: every part agrees, to the figures you typed.");
  }
  // Reached when the plain reading fails or is undecided; another reading that holds comes before
  // either outcome.
  if (holding) {
    return Plain(LineJudgement::kAmbiguous,
                 AmbiguitySentence(text, read.line.ambiguities, *holding));
  }
  // Has to come before the slip search: an undecided line is not known to be off.
  if (plain.decision == Decision::kUndecided) {
    return Plain(LineJudgement::kUndecided,
                 plain.unbounded ? "I cannot tell: this line divides by something that may be zero."
                                 : "I cannot tell whether this line holds for this problem.");
  }
  if (problem.laterTime || problem.otherMomentValue) {
    const MotionModel other(problem, true);
    // A typed 2 may be a value of the problem at one moment and not at the other, so exactness is
    // worked out again from the line as read.
    if (DecideLine(WithExactFactors(read.line, other), other).decision == Decision::kHolds) {
      return Plain(LineJudgement::kOtherMoment,
                   "This holds at the other moment the data allow, not the one I take.");
    }
  }

  // The link is the first = that fails, since DecideLine returns as soon as it meets one.
  return OffVerdict(text, line, plain.link, model, problem);
}

}  // namespace tutor
