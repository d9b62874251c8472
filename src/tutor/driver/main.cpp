// torva: the kinematics tutor, in the terminal, behind the installed command's options.
#include "frontend/terminal/terminal_main.h"
#include "launcher/launcher.h"
#include "tutor/driver/problem_loop.h"

int main(int argc, char** argv) {
  return launcher::Main(argc, argv,
                        [] { return frontend::RunInTerminal([] { tutor::RunTorva(); }); });
}
