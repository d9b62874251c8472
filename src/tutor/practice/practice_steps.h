// The checked steps of a practice question: the question on screen, the unknown's menu, each
// given and the equation checked against the question, the pad beside the question, and the
// answers judged against the moment the question asks for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/core/practice_draw.h"
#include "tutor/core/problem.h"

namespace tutor::practice {

// What one question's steps needed: the steps that took a second try, and the verdict.
struct QuestionRecord {
  std::vector<std::string> secondTries;  // the steps that took a second try
  std::vector<std::string> answers;      // each answer typed for the asked quantity, as typed
  int hints = 0;                         // hints asked for, on the pad and at the answer
  // The questions read off the graph, each as "slope=right" (its name and the record's word).
  std::vector<std::string> graphAnswers;
  bool leftWithEsc = false;  // the student left the question with Esc
  std::string verdict;
  bool right = false;

  void Retry(const std::string& step) {
    for (const std::string& s : secondTries) {
      if (s == step) return;
    }
    secondTries.push_back(step);
  }
};

// A way through a question of two passes: the quantity found first, and the tutor's value of it
// from the question's givens.
struct Route {
  Quantity first = Quantity::Acceleration;
  Real6 value;
};

// Every way through a question of two passes: each quantity that the question's givens give by
// one equation and that, found, gives the asked quantity by one more, the quantity the tutor's
// refusal names (drawn.passes[0]) first. Empty for a question of one pass.
std::vector<Route> Routes(const Drawn& drawn);

// "the initial velocity", "the average velocity".
std::string TheName(Quantity q);

// A sentence on the bottom lines in yellow, with its spacebar prompt; waits for Space (the
// reference keys served) and closes.
void Tell(std::string_view sentence);

// The question's words in the introduction window, which is the current window.
void ShowQuestion(const Drawn& drawn);

// Pass `pass` of the loop's steps, from the unknown's menu to the answers, each checked; what the
// steps needed goes to `record`. The first of two passes takes any of `routes`; the second uses
// `found`, the route the first took. A pass asks only for the givens it needs: one the question
// gives may be left out where the pass's unknown follows without it. A wrong or rough answer
// gets its verdict and a second try before the tutor's values are shown, and the hint key (F4)
// gives the pad's climbing hints at the answer prompt. Returns the unknown the pass found.
Quantity RunPass(const Drawn& drawn, std::size_t pass, const std::vector<Route>& routes,
                 const Route* found, QuestionRecord& record);

// The next climbing hint for the problem in hand (counted in Problem().hintsGiven, as on the
// pad), said in the bottom window.
void GiveHint();

// What the second try asks for after the verdict.
inline constexpr std::string_view kTryOnceMore = "Try once more, or press the hint key (F4).";

}  // namespace tutor::practice
