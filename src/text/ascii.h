// Case and blanks of text held as bytes (code page 437 or UTF-8): only the ASCII letters change
// case, whatever the locale, and only the blanks named are trimmed.
#pragma once

#include <string>
#include <string_view>

namespace text {

constexpr char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Lower(std::string_view text);
std::string Upper(std::string_view text);

// Spaces and tabs: the blanks of the tutor's text files.
inline constexpr std::string_view kBlanks = " \t";

// `text` without the `blanks` at either end (empty when it holds nothing else).
std::string_view Trim(std::string_view text, std::string_view blanks = kBlanks);
// `text` without the `blanks` at its start.
std::string_view TrimStart(std::string_view text, std::string_view blanks = kBlanks);

}  // namespace text
