// The WebAssembly module's entry: both programs run on the browser front end (src/frontend/web/),
// and the practice summary of the records a teacher picks on the page.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontend/web/web_exports.h"
#include "setup/setup_program.h"
#include "tutor/core/practice_summary.h"
#include "tutor/driver/problem_loop.h"

namespace {

// The practice records a teacher picked on the page, for the summary.
std::vector<tutor::practice::RecordText>& PickedRecords() {
  static std::vector<tutor::practice::RecordText> records;
  return records;
}

}  // namespace

extern "C" {

// Runs `program` (0 the tutor, 1 setup) from a freshly reset PC to its end; returns its exit
// code. The program's standard output (a run-time error's report) is kept for torva_output.
EMSCRIPTEN_KEEPALIVE int torva_start(int program) {
  return frontend::RunInBrowser([program] {
    if (program == 1) {
      setup::RunSetup();
    } else {
      tutor::RunTorva();
    }
  });
}

// The practice summary of the records the page's visitor picked (files read by the page, never
// sent anywhere): forget those picked before, add each with its file's name (UTF-8) and bytes,
// then the summary as UTF-8 text: the tables (0) or CSV (1), or the lines passed over, one a
// line (2).
EMSCRIPTEN_KEEPALIVE void torva_summary_clear() {
  PickedRecords().clear();
}
EMSCRIPTEN_KEEPALIVE void torva_summary_add(const char* name, const std::uint8_t* bytes, int size) {
  std::string contents;
  if (bytes != nullptr && size > 0)
    contents.assign(reinterpret_cast<const char*>(bytes), std::size_t(size));
  PickedRecords().push_back({name == nullptr ? "" : name, std::move(contents)});
}
EMSCRIPTEN_KEEPALIVE const char* torva_summary(int what) {
  static std::string text;
  const tutor::practice::Summary summary = tutor::practice::Summarize(PickedRecords());
  if (what == 2) {
    text.clear();
    for (const std::string& line : tutor::practice::PassedOverMessages(summary))
      text += line + "\n";
  } else {
    text =
        what == 1 ? tutor::practice::SummaryCsv(summary) : tutor::practice::SummaryTable(summary);
  }
  return text.c_str();
}

}  // extern "C"
