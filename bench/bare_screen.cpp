// The reference of the start-up benchmark: the plainest ncursesw program that shows a given
// 80 x 25 screen (a file written by first_screen: cells of character and attribute, then the
// cursor's column and row) as the tutor does, code page 437 as Unicode and DOS colours as the
// terminal's 16, then waits for a key and ends. It is linked as a C program: nothing but
// ncursesw and the C library (no C++ run time, no heap of its own).
//
// Usage: bare_screen SCREEN
#include <curses.h>

#include <array>
#include <clocale>
#include <cstdio>

#include "text/cp437.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
// ANSI colour of each DOS colour.
constexpr std::array<short, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCREEN\n", argv[0]);
    return 2;
  }
  static std::array<unsigned char, kColumns * kRows * 2 + 2> screen;
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr || std::fread(screen.data(), 1, screen.size(), file) != screen.size()) {
    std::fprintf(stderr, "%s: not a screen file\n", argv[1]);
    return 1;
  }
  std::fclose(file);

  std::setlocale(LC_CTYPE, "");
  initscr();
  raw();
  noecho();
  start_color();
  const bool sixteen = COLORS >= 16;
  std::array<short, 128> pairs{};  // by attribute without blink; 0 until made
  short made = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::size_t i = static_cast<std::size_t>(row * kColumns + column) * 2;
      const unsigned char attribute = screen[i + 1];
      const int fg = attribute & 0x0F;
      const int bg = (attribute >> 4) & 0x07;
      short& pair = pairs[static_cast<std::size_t>(attribute & 0x7F)];
      if (pair == 0) {
        pair = ++made;
        init_pair(pair, sixteen ? kAnsi[static_cast<std::size_t>(fg)] : kAnsi[fg & 7],
                  kAnsi[static_cast<std::size_t>(bg)]);
      }
      attr_t attrs = A_NORMAL;
      if (!sixteen && fg >= 8) attrs |= A_BOLD;
      if ((attribute & 0x80) != 0) attrs |= A_BLINK;
      const wchar_t text[2] = {static_cast<wchar_t>(text::kCp437ToUnicode[screen[i]]), L'\0'};
      cchar_t cell;
      setcchar(&cell, text, attrs, pair, nullptr);
      mvadd_wch(row, column, &cell);
    }
  }
  const int cursorColumn = screen[screen.size() - 2];
  const int cursorRow = screen[screen.size() - 1];
  if (cursorColumn > 0 && cursorRow > 0) {
    move(cursorRow - 1, cursorColumn - 1);
  } else {
    curs_set(0);
  }
  refresh();
  getch();
  endwin();
  return 0;
}
