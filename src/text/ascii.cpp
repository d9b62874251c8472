/*
 * Changes case on a copy of the text, but trims by returning a view into the caller's own bytes,
 * so a trimmed result must not outlive them.
 */
#include "text/ascii.h"

namespace text {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // A non-blank exists here, so this second search cannot fail.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string_view TrimStart(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

}  // namespace text
