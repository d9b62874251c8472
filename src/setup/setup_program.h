// The setup program: asks whether the machine has a graphics adapter and which one, and records
// the answer in "ScreenNo.TXT" for the tutor.
//
// The adapter menu is drawn in graphics mode in the small stroked font, which setup loads from
// "SMALL.FNT" in the working directory. When graphics cannot start (the front end offers no
// adapter) or the font cannot be selected (the file is missing or unusable), the same menu is
// shown in a framed text window instead, with the same texts, colours and keys: the student can
// always choose, and the question, the first write of the file and the clean end never depend on
// graphics.
#pragma once

#include <cstdint>
#include <string_view>

namespace setup {

// The name of the screen configuration file.
inline constexpr std::string_view kScreenFileName = "ScreenNo.TXT";

// The value to be written to the file: 0 no adapter, 1 Hercules, 2 CGA, 3 EGA, 4 VGA.
extern std::int16_t answer;
// The last key read, by the question and then by the menu.
extern std::uint8_t lastKey;
// The adapter's driver and mode as detected by the graphics start.
extern std::int16_t graphDriver;
extern std::int16_t graphMode;
// True while the graphics start has succeeded and the graphics mode it entered is still on.
extern bool graphicsStarted;

// Runs setup on the attached front end, from the start-up to the end with exit code 0. An
// input/output failure on "ScreenNo.TXT" ends it earlier with the run time's report.
[[noreturn]] void RunSetup();

// The framed text-mode question "Do you have a graphics card in your computer?": reads keys
// until Y or N (either case), sets `answer` (1 or 0) and `lastKey` (upper case), writes the
// file and closes its window.
void AskGraphicsCard();

// Detects the adapter, starts graphics with the detected driver and mode and the working
// directory as driver directory, and sets the background colour. Sets `graphicsStarted` from
// the start's result.
void StartGraphics(int background);

// The adapter menu: keys "1" to "4" set `answer` to 1 to 4, Esc leaves it as it is; every other
// key is ignored. Rewrites the file. Drawn in graphics mode when graphics started and the small
// font can be selected, else in a framed text window.
void ShowGraphicsMenu();

// Selects the small stroked font, horizontal, at `size`.
void SetSmallFont(int size);

// Creates or replaces "ScreenNo.TXT" holding `answer` as its decimal digits, no line end.
void WriteScreenNumber();

// Puts every global of setup back to its start (tests).
void ResetSetupState();

}  // namespace setup
