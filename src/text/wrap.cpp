/*
 * Gathers words into one pending line, which moves to the result when the next word does not fit,
 * and once more at the end. Widths count bytes.
 */
#include "text/wrap.h"

#include <algorithm>
#include <utility>

namespace text {

std::vector<std::string> WrapWords(std::string_view text, std::size_t width, LongWords longWords) {
  // At width 0 the cutting loop would remove nothing and never end.
  const bool cut = longWords == LongWords::kCut && width > 0;
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end;
    while (cut && word.size() > width) {
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (word.empty()) continue;
    // The 1 is the joining space: at width 5, "ab" and "cd" share a line (2 + 1 + 2).
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::exchange(line, {}));
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace text
