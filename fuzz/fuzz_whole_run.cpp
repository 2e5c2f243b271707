// A whole run whose TIERCOPY.CFG, PCBOARD.DAT and template come from the
// fuzzer (split at the first two 0xFF bytes), on an in-memory drive C:, so
// no fuzzed name reaches the host. The run must show the banner, and
// leave the files it only reads alone, but
// for one it was told to write: a line 25 that leads to PCBOARD.SYS or
// TIERCOPY.CFG, by the program's own name rules, makes the security file
// that file (the level is cut off with the extension), as the host's own
// configuration asks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "control/program.hpp"
#include "fuzz_support.hpp"
#include "platform/memory/memory_files.hpp"
#include "runtime/channels/file_names.hpp"
#include "support/fake_platform.hpp"

using namespace tiercopy;

namespace {

std::string users() {
  std::string bytes;
  for (int level : {110, 20, 10, 50, 0}) {
    std::string record(400, 'u');
    record[107] = static_cast<char>(level);
    bytes += record;
  }
  return bytes;
}

// Whether the security file the run named is that file, as the program's
// own name rules see it (C:\PC<NUL>BOARD.SYS is C:\PCBOARD.SYS).
bool securityFileIs(const control::RunEnding& ending, platform::Files& files, const std::string& path) {
  if (ending.securityFile.empty()) return false;
  auto normalised = runtime::normaliseName(ending.securityFile, runtime::NameUse::Open, files);
  return normalised.ok() && runtime::leadToOneFile(normalised.value(), path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  auto first = input.find('\xff');
  auto second = first == std::string::npos ? std::string::npos : input.find('\xff', first + 1);
  std::string config = input.substr(0, first);
  std::string dat = first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
  std::string templ = second == std::string::npos ? "" : input.substr(second + 1);

  platform::memory::MemoryFiles files("C:\\");
  std::string sys(128, ' ');
  sys[23] = 2;
  sys[24] = 0;
  files.writeFile("C:\\PCBOARD.SYS", sys);
  files.writeFile("C:\\USERS", users());
  files.writeFile("C:\\TIERCOPY.CFG", config);
  files.writeFile("C:\\PCBOARD.DAT", dat);
  files.writeFile("C:\\T", templ);

  testing::TestHost host(files, false, false);
  platform::Platform platform = host.platform();
  // The run as runProgram makes it (whose status is 0 by construction), telling what it wrote.
  const control::RunEnding ending = control::runProgramTelling(platform);
  const std::string banner = "Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]\r\n";
  fuzz::require(host.streams.written.compare(0, banner.size(), banner) == 0, "the banner comes first");
  if (!securityFileIs(ending, files, "C:\\PCBOARD.SYS")) {
    fuzz::require(files.readFile("C:\\PCBOARD.SYS") == sys, "PCBOARD.SYS unchanged");
  }
  fuzz::require(files.readFile("C:\\USERS") == users() || !files.exists("C:\\USERS"), "the users file unchanged");
  if (!config.empty() && !securityFileIs(ending, files, "C:\\TIERCOPY.CFG")) {
    fuzz::require(files.readFile("C:\\TIERCOPY.CFG") == config || !files.exists("C:\\TIERCOPY.CFG"),
                  "a non-empty configuration is never rewritten");
  }
  fuzz::require(files.openHandles() == 0, "every handle is closed");
  return 0;
}
