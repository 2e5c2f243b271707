// The Windows host of tiercopy-bridge.
#include <windows.h>

#include <shellapi.h>

#include "bridge/host/bridge_host.hpp"
#include "bridge/host/win32/clock.hpp"
#include "bridge/host/win32/events.hpp"
#include "bridge/host/win32/node_files.hpp"
#include "bridge/host/win32/text.hpp"

namespace tiercopy::bridge {

namespace {

// Member order matters: files_ and the other parts are built before host_, which is given them
// all, and files_ outlives events_, which holds a reference to it. events_ is passed twice because
// one object serves as both the runs and the wait.
class WindowsServices : public HostServices {
 public:
  WindowsServices() : events_(files_), host_{files_, events_, events_, clock_, log_} {}
  BridgeHost& host() override { return host_; }

 private:
  win32::Files files_;
  win32::Events events_;
  win32::Clock clock_;
  win32::StandardLog log_;
  BridgeHost host_;
};

}  // namespace

// From the wide command line: argv holds the ANSI code page's version.
std::vector<std::string> bridgeArguments(int, char**) {
  // The loop starts at 1 to leave out the program's own name.
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(win32::narrow(words[i]));
  if (words != nullptr) ::LocalFree(words);
  return args;
}

std::unique_ptr<HostServices> makeBridgeHost() { return std::make_unique<WindowsServices>(); }

}  // namespace tiercopy::bridge
