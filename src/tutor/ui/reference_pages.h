// The reference pages read from files beside the program, and the equations and notice pages
// built into it.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace tutor {

// The one text-file handle of the reference files.
extern pc::TextFile ReferenceFile;

// Opens `name` into ReferenceFile with I/O checking off only around the open, then reports a
// missing file under `displayName` (the notice waits for one key). Returns filePresent.
bool OpenReferenceFile(std::string_view name, std::string_view displayName);

// With ReferenceFile open: for each row from firstRow to lastRow, reads one line (at most 72
// characters) and writes it at (column, row) in the current text colour.
void ReadPageLines(int firstRow, int lastRow, int column);

void ShowHelpPage();
void ShowDefinitionsPage();
void ShowDerivationsPage();
void ShowEquationsPage(int equationsLeft, int equationsTop, int symbolsLeft, int symbolsTop);
void ShowNoticePage();

}  // namespace tutor
