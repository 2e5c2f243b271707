#pragma once

#include <filesystem>

namespace tiercopy::testing {

// How many file descriptors this process holds open.
inline int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

}  // namespace tiercopy::testing
