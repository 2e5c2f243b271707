#include "support/host_files.hpp"

#include <windows.h>

#include <stdexcept>

#include "platform/win32/win32_files.hpp"

namespace tiercopy::testing {

std::unique_ptr<platform::Files> makeHostFiles(std::map<char, std::string> drives,
                                               const std::string& workingDirectory) {
  return std::make_unique<platform::win32::Win32Files>(std::move(drives), workingDirectory);
}

// Counted one by one: wine answers GetProcessHandleCount with 0. Handle
// values are multiples of 4 and the lowest free one is given out first, so
// a long run of unused values ends the table.
int openHostHandles() {
  // The runtime makes its handles for exceptions at the first throw: made
  // before the first count, they are not taken for a run's.
  static const bool exceptionsReady = [] {
    try {
      throw std::runtime_error("first exception");
    } catch (const std::runtime_error&) {
    }
    return true;
  }();
  (void)exceptionsReady;
  int count = 0;
  for (std::uintptr_t value = 4, unused = 0; unused < 512; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
      ++count;
      unused = 0;
    } else {
      ++unused;
    }
  }
  return count;
}

}  // namespace tiercopy::testing
