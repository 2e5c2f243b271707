// Nothing throws on the host: memory that is not there once the reserve is
// gone, or a fault of the library, says the last words alive and ends the
// process with the status they give; in a run that is the fatal report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "control/program.hpp"
#include "platform/host.hpp"
#include "platform/last_words.hpp"
#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy;

namespace {

void* volatile kept = nullptr;

// More than any system gives.
void askTooMuch() {
  kept = ::operator new(static_cast<std::size_t>(-1) / 4);
  ::operator delete(kept);
}

// What the library throws cannot pass the core, which is built without
// exceptions; noexcept stands for that here.
void breakTheLibrary() noexcept {
  std::vector<int> numbers;
  numbers.reserve(numbers.max_size() + 1);
}

int say(void* words, platform::LanguageFault fault) {
  std::fputs(static_cast<const char*>(words), stderr);
  std::fputs(fault == platform::LanguageFault::NoMemory ? " no memory\n" : " fault\n", stderr);
  return 3;
}

// A clock that a run asks the date of in its error trap.
class GreedyClock : public platform::Clock {
 public:
  platform::DateTime now() override {
    askTooMuch();
    return {};
  }
};

class LastWordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef TIERCOPY_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator ends the process itself on a request it cannot give";
#endif
  }
};

TEST_F(LastWordsTest, AreSaidInnermostFirstWithTheOutermostStatus) {
  for (void (*fail)() : {askTooMuch, +[] { breakTheLibrary(); }}) {
    EXPECT_EXIT(platform::runOnHost([&](platform::Platform&) {
      const platform::LastWords tool(say, const_cast<char*>("tool"));
      const platform::LastWords step(
          [](void*, platform::LanguageFault) {
            std::fputs("step, ", stderr);
            return 0;
          },
          nullptr);
      fail();
      return 0;
    }),
                ::testing::ExitedWithCode(3), fail == askTooMuch ? "^step, tool no memory\n$" : "^step, tool fault\n$");
  }
}

TEST_F(LastWordsTest, ARunWithoutMemoryPastItsReserveEndsOnTheFatalPathWith7) {
  tiercopy::testing::NodeDir dir;
  tiercopy::testing::buildExampleNode(dir);
  dir.remove("PCBOARD.SYS");  // the trap then logs, and asks the clock
  platform::HostOptions options{dir.path(), false};
  EXPECT_EXIT(platform::runOnHost(
                  [](platform::Platform& host) {
                    ::dup2(2, 1);
                    GreedyClock clock;
                    platform::Platform platform{host.files, host.display, host.keyboard, clock, host.streams};
                    return control::runProgram(platform);
                  },
                  options),
              ::testing::ExitedWithCode(0), "Out of memory");
}

}  // namespace
