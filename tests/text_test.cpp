// Text as bytes: words wrapped into lines (a long word kept whole or cut, a width of 0), ASCII
// case whatever the locale, blanks trimmed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/ascii.h"
#include "text/wrap.h"

namespace {

using Lines = std::vector<std::string>;
using text::LongWords;

TEST(WrapWords, CutsAtSpaces) {
  struct Case {
    const char* text;
    std::size_t width;
    LongWords longWords;
    Lines lines;
  };
  const Case cases[] = {
      {"Right size, wrong sign: which way did you take as positive?",
       29,
       LongWords::kKeep,
       {"Right size, wrong sign: which", "way did you take as positive?"}},
      {"  a  b ", 29, LongWords::kKeep, {"a b"}},
      {"", 29, LongWords::kKeep, {}},
      {"abcdef gh", 4, LongWords::kKeep, {"abcdef", "gh"}},
      {"aa bb cc", 5, LongWords::kCut, {"aa bb", "cc"}},
      {"abcdefgh ij", 4, LongWords::kCut, {"abcd", "efgh", "ij"}},
      {"  ", 4, LongWords::kCut, {}},
      // What is left of a cut word shares its line with the next word where both fit.
      {"abcdefghi ij", 4, LongWords::kCut, {"abcd", "efgh", "i ij"}},
      {"ab abcdefgh", 4, LongWords::kCut, {"ab", "abcd", "efgh"}},
      // A width of 0 holds no character: each word alone, cut or not.
      {"ab c", 0, LongWords::kKeep, {"ab", "c"}},
      {"ab c", 0, LongWords::kCut, {"ab", "c"}},
      {"   ", 0, LongWords::kCut, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::WrapWords(c.text, c.width, c.longWords), c.lines)
        << "'" << c.text << "' at " << c.width;
  }
}

TEST(Ascii, CaseChangesOnlyTheAsciiLetters) {
  EXPECT_EQ(text::Lower("ScreenNo.TXT \x90\xFD"), "screenno.txt \x90\xFD");
  EXPECT_EQ(text::Upper("later [z] a\x82\xFD"), "LATER [Z] A\x82\xFD");
  EXPECT_EQ(text::Upper('@'), '@');
  EXPECT_EQ(text::Upper('`'), '`');
  EXPECT_EQ(text::Lower('['), '[');
  EXPECT_EQ(text::Lower('Z'), 'z');
}

TEST(Ascii, TrimsTheBlanksNamed) {
  EXPECT_EQ(text::Trim(" \tAnn Lee \t"), "Ann Lee");
  EXPECT_EQ(text::Trim("\t 12 m \t", " "), "\t 12 m \t");
  EXPECT_EQ(text::Trim(" 12 m ", " "), "12 m");
  EXPECT_EQ(text::Trim(" \t "), "");
  EXPECT_EQ(text::Trim(""), "");
  EXPECT_EQ(text::TrimStart("  1.5E+00 ", " "), "1.5E+00 ");
  EXPECT_EQ(text::TrimStart("   ", " "), "");
}

}  // namespace
