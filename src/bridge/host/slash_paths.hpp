// Paths whose parts are parted by '/', as the POSIX host and the fake host
// write them.
#pragma once

#include <string>

namespace tiercopy::bridge {

// An absolute path cleaned by its text alone: no empty or "." parts, ".."
// takes one back, no trailing '/' (but "/" itself).
std::string cleanSlashPath(const std::string& path);

}  // namespace tiercopy::bridge
