// torva: the kinematics tutor, in the terminal, behind the installed command's options.
#include "frontend/terminal/terminal_main.h"
#include "launcher/launcher.h"
#include "platform/cp437.h"
#include "tutor/driver/problem_loop.h"
#include "tutor/practice/practice.h"

int main(int argc, char** argv) {
  return launcher::Main(argc, argv, [] {
    const launcher::Options& options = launcher::RunOptions();
    tutor::RequestedPractice().start = options.practice;
    if (options.seeded) tutor::RequestedPractice().seed = options.seed;
    // The tutor's texts are code page 437.
    if (options.named) tutor::RequestedPractice().name = pc::Utf8ToCp437(options.name);
    return frontend::RunInTerminal([] { tutor::RunTorva(); });
  });
}
