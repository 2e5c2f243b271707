#include "win32/other_process.hpp"

#include <stdexcept>

namespace tiercopy::testing {

std::string readInOtherProcess(const std::string& path) {
  ChildProcess reader(TIERCOPY_TEST_HOLDER, {"read", path});
  return reader.readAll();
}

Holder Holder::start(const std::vector<std::string>& arguments) {
  auto child = std::make_unique<ChildProcess>(TIERCOPY_TEST_HOLDER, arguments);
  // Blocks until the child answers, so the lock or open file is in force before the caller goes
  // on.
  std::string answer = child->readLine();
  if (answer != "ready") throw std::runtime_error("the holder could not " + arguments[0] + " " + arguments[1] + ": " + answer);
  return Holder(std::move(child));
}

Holder Holder::lock(const std::string& path, std::uint32_t start, std::uint32_t length, bool exclusive) {
  return Holder::start({"lock", path, std::to_string(start), std::to_string(length), exclusive ? "exclusive" : "shared"});
}

Holder Holder::openAlone(const std::string& path) { return Holder::start({"open", path}); }

Holder Holder::openAgainstWriting(const std::string& path) { return Holder::start({"open", path, "read"}); }

Holder Holder::openAgainstDeleting(const std::string& path) { return Holder::start({"open", path, "readwrite"}); }

}  // namespace tiercopy::testing
