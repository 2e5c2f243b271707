// A tiny real tmpfs mounted on a directory, for a disk that fills up.
// Mounting needs root; tests skip with a message where it is refused.
#pragma once

#include <sys/mount.h>

#include <string>

#include "support/node_dir.hpp"

namespace tiercopy::testing {

class TinyDisk {
 public:
  // Mounts 16 KiB and fills all but `freeBytes` (a multiple of 4 KiB).
  TinyDisk(const std::string& path, std::size_t freeBytes) : path_(path) {
    mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k") == 0;
    if (mounted_ && freeBytes < 16384) {
      writeHostFile(path + "/FILLER", std::string(16384 - freeBytes, 'f'));
    }
  }
  ~TinyDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace tiercopy::testing
