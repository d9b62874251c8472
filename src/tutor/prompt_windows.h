// The two small windows on the bottom lines: the missing-file notice and the exit confirmation.
#pragma once

#include <string_view>

namespace tutor {

// Set by every ReportMissingFile: whether the file the caller just tried to open is there.
extern bool filePresent;

// Call right after opening a file for reading with I/O checking off. Reads (and clears) the
// pending I/O result; when the open failed, shows "'NAME'  NOT PRESENT!!" and either ends the
// program (stopIfMissing 'Y') or waits for one key. Returns filePresent.
bool ReportMissingFile(std::string_view displayName, char stopIfMissing);

// Asks "Are you sure you want to exit?"; ends the program on Y, returns on Enter.
void ConfirmExit();

}  // namespace tutor
