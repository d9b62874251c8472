// torva: the kinematics tutor, in the terminal, behind the installed command's options.
#include <string>

#include "frontend/terminal/terminal_main.h"
#include "launcher/launcher.h"
#include "text/cp437.h"
#include "tutor/driver/problem_loop.h"
#include "tutor/practice/practice.h"

namespace {

// The name that --name gives, in the tutor's code page 437: off the common start's way.
[[gnu::cold, gnu::noinline]] void RequestName(const std::string& name) {
  tutor::RequestedPractice().name = text::Utf8ToCp437(name);
}

}  // namespace

int main(int argc, char** argv) {
  return launcher::Main(argc, argv, [] {
    const launcher::Options& options = launcher::RunOptions();
    tutor::RequestedPractice().start = options.practice;
    if (options.seeded) tutor::RequestedPractice().seed = options.seed;
    if (options.named) RequestName(options.name);
    return frontend::RunInTerminal([] { tutor::RunTorva(); });
  });
}
