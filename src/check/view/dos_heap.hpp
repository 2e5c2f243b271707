// TIERCOPY.EXE keeps its texts, channels and table in one first-fit heap
// in its 64 KiB data segment, where the program for this host has all the
// memory it asks for. While a run is predicted for DOS, each allocation of
// the program is also placed in a model of that heap: a request that finds
// no free block there is refused as the DOS program's would be (a failable
// one comes back empty, 14 for a text; any other frees the run's reserve,
// 7), while the check's own allocations meanwhile stay out of it.
//
// operator new has no context to pass, so the model is process-wide state,
// reached from the check's own operator new (dos_heap_new.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tiercopy::check {

// The heap of TIERCOPY.EXE with all of conventional memory free: what its
// data segment holds after constants, data and the 16 KiB stack (45,632
// bytes), less the little that the DOS program's start keeps there. Set
// where the model meets TIERCOPY.EXE in DOSBox at the edge (line 25 of
// 17,775 bytes complete, 17,776 and 17,791 give 7, 17,792 gives 14): the
// check's objects are larger than the DOS program's, its texts the same.
inline constexpr std::size_t kDosHeapBytes = 45630;

// While alive (and asked for), the program's allocations are modelled.
class DosHeapRun {
 public:
  explicit DosHeapRun(bool wanted);
  ~DosHeapRun();
  DosHeapRun(const DosHeapRun&) = delete;
  DosHeapRun& operator=(const DosHeapRun&) = delete;
  // A request that nothing could make room for: the DOS program would have
  // ended there at once, and the model gave up.
  bool processEnded() const;
  // The most the modelled heap held at once, in bytes.
  std::size_t mostUsed() const;
  // Whether the model refused a request that the program for this host was given.
  bool refused() const;
};

// While alive, allocations are the check's own, not the program's: around
// every call of the program into its files and console.
class OutsideDosHeap {
 public:
  OutsideDosHeap();
  ~OutsideDosHeap();
  OutsideDosHeap(const OutsideDosHeap&) = delete;
  OutsideDosHeap& operator=(const OutsideDosHeap&) = delete;
};

// For the operator new of the check.
namespace dos_heap {
// Whether an allocation now is the program's, made while a DOS run is predicted.
bool modelling() noexcept;
// The model's place for a block of size bytes, as a tag for the block
// (never 0); nothing when no free block is large enough.
std::optional<std::uint64_t> take(std::size_t size) noexcept;
// A block given back: a tag of an earlier model is passed over.
void give(std::uint64_t tag) noexcept;
// A request found no free block.
void refuse() noexcept;
// No free block and nothing left to free: the model ends here.
void giveUp() noexcept;
}  // namespace dos_heap

}  // namespace tiercopy::check
