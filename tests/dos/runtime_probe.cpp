// Proves the toolchain and the runtime in DOSBox: static construction, the
// library's containers and algorithms on the heap, freed blocks merged
// again, 64-bit arithmetic, and an allocation failure that reaches the
// program's handler (exit status 7).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command_tail.hpp"
#include "platform/dos/crt/faults.hpp"
#include "platform/dos/crt/heap.hpp"
#include "platform/dos/crt/start_facts.hpp"

namespace {

using namespace tiercopy;

struct Entry {
  int level;
  int order;
  std::string_view name;
};

// Constructed before main, or the first line is wrong.
struct Greeting {
  Greeting() : text("probe") { text += " started"; }
  std::string text;
};
Greeting greeting;

std::uint32_t blocks = 0;

bool outOfMemory() {
  dos_tests::writeHandle(1, "heap exhausted after ");
  dos_tests::writeNumber(1, blocks);
  dos_tests::writeHandle(1, " blocks\r\n");
  asm volatile("movw $0x4c07, %%ax\n\tint $0x21" ::: "eax");
  return false;
}

}  // namespace

// Asks the start-up to mark the stack, so that its deepest use is measured.
extern "C" [[gnu::used]] void tiercopyDosMeasuresStack() {}

int main() {
  dos_tests::writeHandle(1, greeting.text);
  dos_tests::writeHandle(1, "\r\n");

  std::array<Entry, 4> entries{{{50, 2, "SYSOP"}, {10, 1, "VISITOR"}, {20, 3, "MEMBER"}, {10, 0, "GUEST"}}};
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.level != b.level ? a.level < b.level : a.order < b.order; });
  std::vector<std::string> names;
  for (const Entry& entry : entries) names.push_back(std::string(entry.name) + "=" + std::to_string(entry.level));
  for (const std::string& name : names) {
    dos_tests::writeHandle(1, name);
    dos_tests::writeHandle(1, "\r\n");
  }

  // Freed in an order that leaves holes between used blocks until the last:
  // only merged blocks give back the one block the heap had before.
  const std::size_t before = platform::dos::largestFreeBlock();
  void* held[80];
  std::size_t count = 0;
  while (count < 80 && platform::dos::largestFreeBlock() > 2000) held[count++] = platform::dos::allocate(1000);
  for (std::size_t i = 0; i < count; i += 2) platform::dos::release(held[i]);
  const std::size_t holes = platform::dos::largestFreeBlock();
  for (std::size_t i = 1; i < count; i += 2) platform::dos::release(held[i]);
  const std::size_t merged = platform::dos::largestFreeBlock();
  dos_tests::writeHandle(1, holes < 4000 && merged == before ? "merged\r\n" : "not merged\r\n");

  volatile std::uint64_t big = 0x123456789ABCDEFull;
  volatile std::uint32_t divisor = 1000;
  const std::uint64_t quotient = big / divisor;
  dos_tests::writeHandle(1, "quotient ");
  dos_tests::writeHandle(1, std::to_string(quotient));
  dos_tests::writeHandle(1, " remainder ");
  dos_tests::writeNumber(1, static_cast<std::uint32_t>(big % divisor));
  dos_tests::writeHandle(1, "\r\nfree ");
  dos_tests::writeNumber(1, static_cast<std::uint32_t>(platform::dos::heapFree()));
  dos_tests::writeHandle(1, "\r\nstack used ");
  dos_tests::writeNumber(1, static_cast<std::uint32_t>(platform::dos::stackUsed()));
  dos_tests::writeHandle(1, "\r\n");

  platform::dos::setAllocationFailureHandler(outOfMemory);
  for (;;) {
    new char[1024];
    ++blocks;
  }
}
