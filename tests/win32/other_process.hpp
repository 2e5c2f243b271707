// A real second process: to see what is on disk, to hold a lock, or to
// hold a file open that nobody else may share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "win32/child_process.hpp"

namespace tiercopy::testing {

// The bytes of a file as a separate process reads them.
std::string readInOtherProcess(const std::string& path);

// A second process holding something until it is destroyed.
class Holder {
 public:
  // A LockFileEx lock on a byte range, exclusive or shared.
  static Holder lock(const std::string& path, std::uint32_t start, std::uint32_t length, bool exclusive);
  // The file open for reading with no sharing at all.
  static Holder openAlone(const std::string& path);
  // The file open for reading, shared for reading alone: nobody else may write it.
  static Holder openAgainstWriting(const std::string& path);
  // The file open for reading, shared for reading and writing but not deleting, as most programs open one.
  static Holder openAgainstDeleting(const std::string& path);

 private:
  explicit Holder(std::unique_ptr<ChildProcess> child) : child_(std::move(child)) {}
  static Holder start(const std::vector<std::string>& arguments);
  std::unique_ptr<ChildProcess> child_;
};

}  // namespace tiercopy::testing
