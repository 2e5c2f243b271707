/*
 * Implements the tests' host helpers with POSIX means: a PosixFiles handed out as platform::Files,
 * a count of open descriptors, and real symbolic and hard links.
 */
#include "support/host_files.hpp"

#include <unistd.h>

#include <filesystem>

#include "platform/posix/posix_files.hpp"
#include "posix/open_descriptors.hpp"

namespace tiercopy::testing {

std::unique_ptr<platform::Files> makeHostFiles(std::map<char, std::string> drives,
                                               const std::string& workingDirectory) {
  return std::make_unique<platform::posix::PosixFiles>(std::move(drives), workingDirectory);
}

int openHostHandles() { return openDescriptors(); }

PlantedLinks::~PlantedLinks() = default;

bool PlantedLinks::link(const std::string& link, const std::string& target) {
  const auto parent = std::filesystem::path(link).parent_path();
  // The link stores its target relative to its own directory: a link /n/a/x to /n/b/y holds
  // ../b/y. This works on the text alone, so the target need not exist.
  const std::string relative = std::filesystem::path(target).lexically_relative(parent).string();
  return ::symlink(relative.c_str(), link.c_str()) == 0;
}

bool PlantedLinks::hardLink(const std::string& link, const std::string& target) {
  return ::link(target.c_str(), link.c_str()) == 0;
}

}  // namespace tiercopy::testing
