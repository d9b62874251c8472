/*
 * Gives each problem a fresh record and the adapter number from the configuration file.
 */
#include "tutor/ui/screen_config.h"

#include "platform/console.h"
#include "platform/files.h"
#include "tutor/core/problem.h"
#include "tutor/ui/prompt_windows.h"

namespace tutor {

std::int16_t ScreenNumber = 0;

void ReadScreenConfig() {
  pc::ClearWindow();
  ResetProblem();
  pc::TextFile config;
  pc::SetIoChecking(false);
  pc::OpenForReading(config, "ScreenNo.TXT");
  pc::SetIoChecking(true);
  // With 'Y' a failed open ends the program here, before anything is read.
  ReportMissingFile("ScreenNo.TXT", 'Y');
  ScreenNumber = pc::ReadInteger(config);
  pc::SkipLine(config);
  pc::CloseFile(config);
}

}  // namespace tutor
