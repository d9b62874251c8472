#include <cstddef>

#include "platform/console.h"
#include "tutor/ui/notice_text.h"
#include "tutor/ui/reference_pages.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {

void ShowNoticePage() {
  OpenFramedWindow(2, 3, 78, 23, colour::kBlack);
  WriteHeading(23, 1, kNoticeHeading);
  // Blocks of 2, 7 and 3 lines and a last line, one blank row between them.
  static constexpr int kRows[kNoticeLines.size()] = {4, 5, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 19};
  pc::SetTextColour(colour::kWhite);
  for (std::size_t i = 0; i < kNoticeLines.size(); ++i) WriteAt(6, kRows[i], kNoticeLines[i]);
  pc::ReadKey();
  windows::CloseWindow();
}

}  // namespace tutor
