// The heap of the emulated PC: blocks are allocated against a budget, so that "largest free
// block" is a real answer and tests can shrink the memory a program has.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

inline constexpr std::size_t kDefaultHeapBudget = 256 * 1024;

// A zero-filled block of `size` bytes, or nullptr when the budget cannot hold it.
std::uint8_t* HeapAllocate(std::size_t size);
// Frees a block; `size` must be the size it was allocated with (a mismatch or an unknown block
// is ignored rather than corrupting the accounting).
void HeapFree(std::uint8_t* block, std::size_t size);
std::size_t LargestFreeBlock();
std::size_t HeapInUse();

void SetHeapBudget(std::size_t bytes);
// Frees every block and restores the default budget.
void ResetHeap();

}  // namespace pc
