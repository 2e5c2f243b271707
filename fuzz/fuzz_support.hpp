// What the fuzz targets share: a check that aborts on a broken rule. The
// targets run over the in-memory file system, so no fuzzed name reaches the
// host.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "runtime/failures/failure.hpp"

namespace tiercopy::fuzz {

inline void require(bool holds, const char* rule) {
  if (!holds) {
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
  }
}

// The value of an operation that must succeed.
template <class T>
T required(runtime::Outcome<T> outcome, const char* rule) {
  require(outcome.ok(), rule);
  return std::move(outcome).value();
}
inline void required(const runtime::Status& status, const char* rule) { require(status.ok(), rule); }

// A failure is allowed only with one of the given numbers.
inline void requireNumber(const runtime::Failure& failure, std::initializer_list<int> allowed) {
  for (int number : allowed) {
    if (failure.number() == number) return;
  }
  std::fprintf(stderr, "unexpected error number %d\n", failure.number());
  std::abort();
}

}  // namespace tiercopy::fuzz
