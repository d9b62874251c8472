// setup: records the graphics adapter for the tutor in "ScreenNo.TXT".
#include "frontend/terminal/terminal_main.h"
#include "setup/setup_program.h"

int main() {
  return frontend::RunInTerminal([] { setup::RunSetup(); });
}
