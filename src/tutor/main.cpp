// torva: the kinematics tutor, in the terminal, behind the installed command's options.
#include <string>
#include <vector>

#include "frontend/terminal_main.h"
#include "launcher/launcher.h"
#include "tutor/problem_loop.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return launcher::Main(arguments,
                        [] { return frontend::RunInTerminal([] { tutor::RunTorva(); }); });
}
