// Proves the toolchain and the runtime in DOSBox: static construction, the
// library's containers and algorithms on the heap, freed blocks merged
// again, the memory functions, 64-bit arithmetic, and an allocation failure
// that reaches the program's handler (exit status 7).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// The memory functions themselves, called through pointers so that the
// compiler cannot work them out: lengths on both sides of the four-byte
// steps, overlaps both ways, memcmp's order of unsigned bytes, memchr's last
// byte. Nothing when they hold, else what failed.
const char* memoryFunctionsFault() {
  void* (*volatile copy)(void*, const void*, std::size_t) = &std::memcpy;
  void* (*volatile move)(void*, const void*, std::size_t) = &std::memmove;
  void* (*volatile fill)(void*, int, std::size_t) = &std::memset;
  int (*volatile compare)(const void*, const void*, std::size_t) = &std::memcmp;
  const void* (*volatile find)(const void*, int, std::size_t) = &std::memchr;
  std::size_t (*volatile length)(const char*) = &std::strlen;
  char from[16];
  for (int i = 0; i < 16; ++i) from[i] = static_cast<char>('a' + i);
  for (std::size_t n = 0; n <= 9; ++n) {
    char to[16];
    for (char& c : to) c = '#';
    if (copy(to + 1, from + 3, n) != to + 1) return "memcpy's result";
    for (std::size_t i = 0; i < n; ++i) {
      if (to[1 + i] != from[3 + i]) return "memcpy";
    }
    if (to[0] != '#' || to[1 + n] != '#') return "memcpy past its bytes";
    if (fill(to + 1, 0x17A, n) != to + 1) return "memset's result";
    for (std::size_t i = 0; i < n; ++i) {
      if (to[1 + i] != 'z') return "memset";
    }
    if (to[0] != '#' || to[1 + n] != '#') return "memset past its bytes";
  }
  char up[] = "0123456789";
  move(up + 2, up, 5);
  char down[] = "0123456789";
  move(down, down + 3, 5);
  if (std::string_view(up) != "0101234789" || std::string_view(down) != "3456756789") return "memmove";
  const unsigned char low[] = {'a', 0x01}, high[] = {'a', 0x80};
  if (compare("abc", "abd", 3) >= 0 || compare("abd", "abc", 3) <= 0 || compare("abc", "abc", 3) != 0 ||
      compare(high, low, 2) <= 0 || compare("a", "b", 0) != 0) {
    return "memcmp";
  }
  const char* text = "abcabc";
  if (find(text, 'c', 6) != text + 2 || find(text, 'x', 6) != nullptr || find(text, 'a', 0) != nullptr ||
      find(text, 'c', 2) != nullptr || find(text, 'c' | 0x100, 6) != text + 2 || find(text + 3, 'c', 3) != text + 5) {
    return "memchr";
  }
  if (length("") != 0 || length("abcabc") != 6) return "strlen";
  return nullptr;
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
  const char* fault = memoryFunctionsFault();
  dos_tests::writeHandle(1, fault == nullptr ? "memory functions" : fault);
  dos_tests::writeHandle(1, "\r\n");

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
