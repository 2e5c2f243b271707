// The POSIX host of tiercopy-bridge.
#include <fcntl.h>
#include <unistd.h>

#include "bridge/host/bridge_host.hpp"
#include "bridge/host/posix/clock.hpp"
#include "bridge/host/posix/events.hpp"
#include "bridge/host/posix/node_files.hpp"

namespace tiercopy::bridge {

namespace {

class PosixServices : public HostServices {
 public:
  PosixServices() : host_{files_, events_, events_, clock_, log_} {}
  BridgeHost& host() override { return host_; }

 private:
  posix::Files files_;
  posix::Events events_;
  posix::Clock clock_;
  posix::StandardLog log_;
  BridgeHost host_;
};

// A descriptor 0 to 2 left closed would be reused by the first file opened,
// and a run would then write its console bytes into it.
void openStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0) {
      int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
      }
    }
  }
}

}  // namespace

std::vector<std::string> bridgeArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::unique_ptr<HostServices> makeBridgeHost() {
  openStandardDescriptors();
  return std::make_unique<PosixServices>();
}

}  // namespace tiercopy::bridge
