// What the host folder of the tests provides: the host's own file services
// and a count of the handles this process holds.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace tiercopy::testing {

// With no drives given, the host's default mapping.
std::unique_ptr<platform::Files> makeHostFiles(std::map<char, std::string> drives,
                                               const std::string& workingDirectory);

int openHostHandles();

// Links planted in node directories, taken away again when it goes: made
// after the directories, it goes before them.
class PlantedLinks {
 public:
  PlantedLinks() = default;
  PlantedLinks(const PlantedLinks&) = delete;
  PlantedLinks& operator=(const PlantedLinks&) = delete;
  ~PlantedLinks();
  // A symbolic link at a host path that leads to target, a host path too
  // (written relative to the link); false where this host cannot make one.
  bool link(const std::string& link, const std::string& target);
  // A second name of an existing file.
  bool hardLink(const std::string& link, const std::string& target);

 private:
  std::vector<std::string> links_;
};

}  // namespace tiercopy::testing
