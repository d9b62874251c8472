// The menu loop both programs' menus run: where the arrows take the cursor at either kind of end,
// and which keys end the loop.
#include "windows/menu_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/keys.h"

namespace {

using pc::keys::kDown;
using pc::keys::kEnter;
using pc::keys::kEsc;
using pc::keys::kUp;
using windows::Menu;
using windows::MenuEnds;

TEST(MenuCursorAfter, TheArrowsMoveOneEntryRoundOrStoppedAtTheEnds) {
  struct Case {
    MenuEnds ends;
    int cursor;
    std::uint8_t key;
    int after;
  };
  for (const Case& c : {
           Case{MenuEnds::kWrapRound, 3, kDown, 4},
           Case{MenuEnds::kWrapRound, 3, kUp, 2},
           Case{MenuEnds::kWrapRound, 5, kDown, 1},
           Case{MenuEnds::kWrapRound, 1, kUp, 5},
           Case{MenuEnds::kStop, 5, kDown, 5},
           Case{MenuEnds::kStop, 1, kUp, 1},
           Case{MenuEnds::kStop, 4, kDown, 5},
           Case{MenuEnds::kStop, 2, kUp, 1},
           // Other keys, and the zero before an arrow's scan code, leave the cursor.
           Case{MenuEnds::kWrapRound, 2, kEnter, 2},
           Case{MenuEnds::kStop, 2, 0, 2},
           Case{MenuEnds::kWrapRound, 5, 'P' + 1, 5},
       }) {
    SCOPED_TRACE(testing::Message() << "from " << c.cursor << " key " << int{c.key});
    EXPECT_EQ(windows::MenuCursorAfter(Menu{5, c.ends, {}, {}, {}}, c.cursor, c.key), c.after);
  }
}

// Runs a menu of `count` entries on `keys`; the moves it showed, the key that ended it and where.
struct MenuRun {
  std::vector<std::pair<int, int>> shown;
  std::uint8_t key = 0;
  int cursor = 0;
  std::size_t keysRead = 0;
};
MenuRun RunOn(const std::vector<std::uint8_t>& keys, MenuEnds ends, int start,
              std::function<bool(std::uint8_t)> endsOn = {}) {
  MenuRun run;
  run.cursor = start;
  Menu menu{4, ends, [&] { return keys.at(run.keysRead++); },
            [&](int from, int to) { run.shown.emplace_back(from, to); }, std::move(endsOn)};
  run.key = windows::RunMenu(menu, run.cursor);
  return run;
}

TEST(RunMenu, ShowsTheCursorAfterEveryKeyAndEndsOnEnter) {
  const MenuRun run = RunOn({kDown, 'x', kUp, kUp, kEnter, kDown}, MenuEnds::kWrapRound, 1);
  EXPECT_EQ(run.key, kEnter);
  EXPECT_EQ(run.cursor, 4);
  EXPECT_EQ(run.keysRead, 5U);  // nothing read after Enter
  EXPECT_EQ(run.shown, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {2, 1}, {1, 4}, {4, 4}}));
}

TEST(RunMenu, AKeyTheMenuTakesEndsItWhereTheCursorStands) {
  const auto digitOrEsc = [](std::uint8_t key) {
    return (key >= '1' && key <= '4') || key == kEsc;
  };
  const MenuRun digit =
      RunOn({kDown, kDown, kDown, kDown, '9', '2'}, MenuEnds::kStop, 1, digitOrEsc);
  EXPECT_EQ(digit.key, '2');
  EXPECT_EQ(digit.cursor, 4);
  const MenuRun esc = RunOn({kUp, kEsc}, MenuEnds::kStop, 1, digitOrEsc);
  EXPECT_EQ(esc.key, kEsc);
  EXPECT_EQ(esc.cursor, 1);
  EXPECT_EQ(esc.shown, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}}));
}

}  // namespace
