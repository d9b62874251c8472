// The reference keys served wherever the tutor waits for a key: F1 to F5 open the reference
// pages and Esc asks whether to leave the program.
#pragma once

#include <cstdint>

namespace tutor {

// The key cell: every key read by the waits below (and by the working pad and the graph pages)
// is stored here.
extern std::uint8_t lastKey;

// Writes its spacebar prompt at (20, 21) and waits for Space.
void AwaitSpace();
// Waits for Space, serving the reference keys, without writing a prompt.
void AwaitSpaceKey();
// AwaitSpace that also returns on `key` (an upper-case letter, typed in either case), except as
// the second code of a key without a character, so that an arrow is never taken for the letter
// of its scan code. True when it was `key`.
bool AwaitSpaceOr(std::uint8_t key);
// Waits for Space, Y or N (either case); lastKey holds the upper-cased key.
void AwaitAnswer();
// Reads one key into lastKey, serves it, and returns it.
std::uint8_t ReadServedKey();
// Reads one key, serves it, and moves Problem().menuCursor on the arrow scan codes.
void PollMenuKey();

}  // namespace tutor
