/*
 * Keeps a first-fit heap as a list of free ranges in one process-wide Model, with no real memory
 * behind it. A DosHeapRun resets the model and switches it on; take then finds a place and returns
 * it as a tag, and give puts that place back. OutsideDosHeap objects only raise a count that
 * modelling tests, so they can nest. take does not test it itself, so modelling has to be asked
 * first.
 */
#include "check/view/dos_heap.hpp"

namespace tiercopy::check {

namespace {

// A free range of the modelled heap, in address order; the DOS heap's block
// rules: a header of 4 bytes, sizes in steps of 4, no block under 8 bytes.
struct FreeRange {
  std::uint32_t offset;
  std::uint32_t size;
};
constexpr std::size_t kMostRanges = 2048;
constexpr std::uint32_t kHeader = 4;
constexpr std::uint32_t kSmallest = 8;
constexpr std::size_t kLargestRequest = 0xFFF0;

struct Model {
  bool active = false;
  int outside = 0;
  bool ended = false;
  bool refused = false;
  std::uint32_t generation = 0;
  std::size_t used = 0;
  std::size_t mostUsed = 0;
  std::size_t ranges = 0;
  // A fixed array, as the model is reached from operator new and must not allocate.
  FreeRange free[kMostRanges];
};

Model model;

std::uint64_t tagOf(std::uint32_t offset, std::uint32_t size) {
  // Generation, size and offset share the tag: generation 1, size 16 and offset 0 give
  // 0x100100000. Size and offset fit 16 bits each because the heap is under 64 KiB.
  return std::uint64_t{model.generation} << 32 | std::uint64_t{size} << 16 | offset;
}

}  // namespace

DosHeapRun::DosHeapRun(bool wanted) {
  if (!wanted) return;
  ++model.generation;
  model.ended = model.refused = false;
  model.used = model.mostUsed = 0;
  model.free[0] = {0, static_cast<std::uint32_t>(kDosHeapBytes & ~std::size_t{3})};
  model.ranges = 1;
  model.outside = 0;
  model.active = true;
}

DosHeapRun::~DosHeapRun() { model.active = false; }

bool DosHeapRun::processEnded() const { return model.ended; }

bool DosHeapRun::refused() const { return model.refused; }

std::size_t DosHeapRun::mostUsed() const { return model.mostUsed; }

OutsideDosHeap::OutsideDosHeap() { ++model.outside; }

OutsideDosHeap::~OutsideDosHeap() { --model.outside; }

namespace dos_heap {

bool modelling() noexcept { return model.active && model.outside == 0; }

std::optional<std::uint64_t> take(std::size_t size) noexcept {
  if (size > kLargestRequest) return std::nullopt;
  // Adds the header and rounds up to 4: 5 bytes need 12. A request of 0 bytes comes to 4 and is
  // raised to 8 below.
  std::uint32_t needed = (static_cast<std::uint32_t>(size) + kHeader + 3) & ~std::uint32_t{3};
  if (needed < kSmallest) needed = kSmallest;
  for (std::size_t i = 0; i < model.ranges; ++i) {
    FreeRange& range = model.free[i];
    if (range.size < needed) continue;
    const std::uint32_t offset = range.offset;
    // A rest under 8 bytes could not be a block, so it goes with this one: 12 out of a range of 16
    // takes all 16, and the tag says 16 so that give returns them all.
    if (range.size - needed >= kSmallest) {
      range.offset += needed;
      range.size -= needed;
    } else {
      needed = range.size;
      for (std::size_t j = i + 1; j < model.ranges; ++j) model.free[j - 1] = model.free[j];
      --model.ranges;
    }
    model.used += needed;
    if (model.used > model.mostUsed) model.mostUsed = model.used;
    return tagOf(offset, needed);
  }
  return std::nullopt;
}

void give(std::uint64_t tag) noexcept {
  if (!model.active || tag >> 32 != model.generation) return;
  const auto offset = static_cast<std::uint32_t>(tag & 0xFFFF);
  const auto size = static_cast<std::uint32_t>(tag >> 16 & 0xFFFF);
  model.used -= size;
  std::size_t at = 0;
  while (at < model.ranges && model.free[at].offset < offset) ++at;
  // Neighbours are joined so that no two free ranges touch: giving back 16 bytes at 16, between
  // free ranges 0 to 16 and 32 to 40, leaves one range of 40.
  const bool joinsBefore = at > 0 && model.free[at - 1].offset + model.free[at - 1].size == offset;
  const bool joinsAfter = at < model.ranges && offset + size == model.free[at].offset;
  if (joinsBefore && joinsAfter) {
    model.free[at - 1].size += size + model.free[at].size;
    for (std::size_t j = at + 1; j < model.ranges; ++j) model.free[j - 1] = model.free[j];
    --model.ranges;
  } else if (joinsBefore) {
    model.free[at - 1].size += size;
  } else if (joinsAfter) {
    model.free[at].offset = offset;
    model.free[at].size += size;
  } else if (model.ranges == kMostRanges) {
    model.active = false;  // more pieces than the model keeps: it can say no more
  } else {
    for (std::size_t j = model.ranges; j > at; --j) model.free[j] = model.free[j - 1];
    model.free[at] = {offset, size};
    ++model.ranges;
  }
}

void refuse() noexcept { model.refused = true; }

void giveUp() noexcept {
  model.ended = true;
  // Later allocations are no longer modelled; ended stays set until the next run, for processEnded
  // to read.
  model.active = false;
}

}  // namespace dos_heap

}  // namespace tiercopy::check
