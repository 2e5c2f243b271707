// In-process hosts for the program: real or in-memory files, with a screen model, captured standard output, a fixed clock
// and a keyboard that only counts.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include <memory>

namespace tiercopy::testing {

class ScreenModel : public platform::Display {
 public:
  ScreenModel(int columns = 80, int rows = 25);
  int columns() override { return columns_; }
  int rows() override { return rows_; }
  std::pair<int, int> cursor() override { return startCursor; }
  void put(int row, int col, std::string_view bytes) override;
  void clearRows(int first, int last) override;
  void scrollUp(int first, int last) override;
  void setCursor(int row, int col) override { cursorAt = {row, col}; }
  void finish() override { finished = true; }

  // Row text with trailing blanks removed; rows count from 1.
  std::string row(int number) const;
  std::vector<std::string> nonEmptyRows() const;

  std::pair<int, int> startCursor{1, 1};
  std::pair<int, int> cursorAt{1, 1};
  int clears = 0;
  bool finished = false;

 private:
  int columns_;
  int rows_;
  std::vector<std::string> cells_;
};

class CapturedStreams : public platform::StdStreams {
 public:
  CapturedStreams(bool stdoutConsole, bool stdinConsole)
      : stdoutConsole_(stdoutConsole), stdinConsole_(stdinConsole) {}
  bool stdoutIsConsole() override { return stdoutConsole_; }
  bool stdinIsConsole() override { return stdinConsole_; }
  void writeStdout(std::string_view bytes) override { written.append(bytes); }
  std::string written;

 private:
  bool stdoutConsole_;
  bool stdinConsole_;
};

// Gives the times in turn, then the last one again.
class FixedClock : public platform::Clock {
 public:
  platform::DateTime now() override {
    std::size_t index = std::min(static_cast<std::size_t>(reads), times.size() - 1);
    ++reads;
    return times[index];
  }
  std::vector<platform::DateTime> times{{1994, 3, 7, 14, 5, 9, 49}};
  int reads = 0;
};

class CountingKeyboard : public platform::Keyboard {
 public:
  void pause() override {}
  void discardTypeahead() override { ++discards; }
  void waitKey() override { ++waits; }
  int discards = 0;
  int waits = 0;
};

// A system with a version and break checking, as DOS has them: each
// setting the run makes is kept.
class RecordedSystem : public platform::SystemSettings {
 public:
  unsigned version() override { return systemVersion; }
  bool breakChecking() override { return checking; }
  void setBreakChecking(bool on) override {
    checking = on;
    settings.push_back(on);
  }
  unsigned systemVersion = 330;
  bool checking = true;
  std::vector<bool> settings;
};

// A whole host for in-process runs: the given file services, or the real
// host's with a node directory as the working directory.
struct TestHost {
  explicit TestHost(platform::Files& files, bool stdoutConsole = true, bool stdinConsole = true);
  explicit TestHost(const std::string& workingDirectory, bool stdoutConsole = true,
                    bool stdinConsole = true, std::map<char, std::string> drives = {});
  platform::Platform platform();
  int run();

  std::unique_ptr<platform::Files> ownFiles;
  platform::Files& files;
  ScreenModel screen;
  CapturedStreams streams;
  CountingKeyboard keyboard;
  FixedClock clock;
  platform::SystemSettings* system = nullptr;  // none, as on the hosts with folders
};

}  // namespace tiercopy::testing
