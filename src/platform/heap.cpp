/*
 * Hands out zero-filled blocks and charges their sizes to a budget in one shared state. The map
 * owns each block under its address, so erasing an entry or resetting the state releases the
 * memory itself.
 */
#include "platform/heap.h"

#include <map>
#include <memory>

namespace pc {
namespace {

struct HeapState {
  std::size_t budget = kDefaultHeapBudget;
  std::size_t inUse = 0;
  std::map<std::uint8_t*, std::pair<std::unique_ptr<std::uint8_t[]>, std::size_t>> blocks;
};

HeapState& State() {
  static HeapState state;
  return state;
}

}  // namespace

std::uint8_t* HeapAllocate(std::size_t size) {
  HeapState& s = State();
  if (size > LargestFreeBlock()) return nullptr;
  // A request for 0 bytes still gets a real address and charges nothing, so it succeeds even with
  // the budget used up.
  auto block = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
  std::uint8_t* raw = block.get();
  s.blocks.emplace(raw, std::make_pair(std::move(block), size));
  s.inUse += size;
  return raw;
}

void HeapFree(std::uint8_t* block, std::size_t size) {
  HeapState& s = State();
  const auto it = s.blocks.find(block);
  if (it == s.blocks.end() || it->second.second != size) return;
  s.inUse -= size;
  s.blocks.erase(it);
}

std::size_t LargestFreeBlock() {
  const HeapState& s = State();
  // A budget lowered below what is in use gives 0 here, not a huge wrapped-around value.
  return s.budget > s.inUse ? s.budget - s.inUse : 0;
}

std::size_t HeapInUse() {
  return State().inUse;
}

void SetHeapBudget(std::size_t bytes) {
  State().budget = bytes;
}

void ResetHeap() {
  State() = HeapState{};
}

}  // namespace pc
