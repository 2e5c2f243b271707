// A console for a run the check makes in memory: no screen, standard output
// taken as redirected and kept, no keyboard. What the run shows stays here.
#pragma once

#include <string>

#include "check/view/dos_heap.hpp"
#include "check/view/inspectable_files.hpp"
#include "platform/platform.hpp"

namespace tiercopy::check {

class CapturedConsole : public platform::Display, public platform::StdStreams, public platform::Keyboard {
 public:
  int columns() override { return 80; }
  int rows() override { return 25; }
  std::pair<int, int> cursor() override { return {1, 1}; }
  void put(int, int, std::string_view) override {}
  void clearRows(int, int) override {}
  void scrollUp(int, int) override {}
  void setCursor(int, int) override {}
  void finish() override {}

  bool stdoutIsConsole() override { return false; }
  bool stdinIsConsole() override { return false; }
  void writeStdout(std::string_view bytes) override {
    const OutsideDosHeap outside;  // kept by the check, not by the program
    output_.append(bytes);
  }

  void pause() override {}
  void discardTypeahead() override {}
  void waitKey() override {}

  // Everything the run wrote to standard output, CR LF line ends and all.
  const std::string& output() const { return output_; }

 private:
  std::string output_;
};

// A platform for such a run: these files, this console, the host's clock.
inline platform::Platform capturedPlatform(platform::Files& files, CapturedConsole& console, platform::Clock& clock) {
  return platform::Platform{files, console, console, clock, console};
}

}  // namespace tiercopy::check
