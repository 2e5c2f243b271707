// A real second process: to see what is on disk, or to hold a lock.
#pragma once

#include <sys/types.h>

#include <string>

namespace tiercopy::testing {

// The bytes of a file as a separate process reads them.
std::string readInOtherProcess(const std::string& path);

// Whether another process may lock the whole file for writing now, asked
// without waiting.
bool lockableInOtherProcess(const std::string& path);

// A child process holding an fcntl lock on a byte range of a file until it
// is destroyed: a classic one, or one of its open file description.
class LockHolder {
 public:
  enum class Kind { Classic, OpenFileDescription };
  LockHolder(const std::string& path, off_t start, off_t length, bool writeLock, Kind kind = Kind::Classic);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  pid_t child_ = -1;
};

}  // namespace tiercopy::testing
