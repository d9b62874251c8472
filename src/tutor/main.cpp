// torva: the kinematics tutor, in the terminal.
#include "frontend/terminal_main.h"
#include "tutor/problem_loop.h"

int main() {
  return frontend::RunInTerminal([] { tutor::RunTorva(); });
}
