// What the fuzz targets share: a check that aborts on a broken rule. The
// targets run over the in-memory file system, so no fuzzed name reaches the
// host.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "runtime/failures/failure.hpp"

namespace tiercopy::fuzz {

inline void require(bool holds, const char* rule) {
  if (!holds) {
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
  }
}

// A failure is allowed only with one of the given numbers.
inline void requireNumber(const runtime::Failure& failure, std::initializer_list<int> allowed) {
  for (int number : allowed) {
    if (failure.number() == number) return;
  }
  std::fprintf(stderr, "unexpected error number %d\n", failure.number());
  std::abort();
}

}  // namespace tiercopy::fuzz
