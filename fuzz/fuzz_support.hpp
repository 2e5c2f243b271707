// What the fuzz targets share: a scratch directory that is drive C: (so no
// fuzzed name can reach outside it), and a check that aborts on a broken rule.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "fileio/failures/failure.hpp"

namespace tiercopy::fuzz {

// A directory of its own for this process, removed and made anew on request.
const std::string& scratchDirectory();
void clearScratch();
void writeScratchFile(const std::string& name, const std::string& bytes);
std::string readScratchFile(const std::string& name);
bool scratchFileExists(const std::string& name);

inline void require(bool holds, const char* rule) {
  if (!holds) {
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
  }
}

// A failure is allowed only with one of the given numbers.
inline void requireNumber(const fileio::Failure& failure, std::initializer_list<int> allowed) {
  for (int number : allowed) {
    if (failure.number() == number) return;
  }
  std::fprintf(stderr, "unexpected error number %d\n", failure.number());
  std::abort();
}

}  // namespace tiercopy::fuzz
