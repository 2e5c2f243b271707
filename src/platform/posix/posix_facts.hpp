// What a POSIX host tells of a file: its kind, size and write permission,
// and its owner and mode in the host's own words.
#pragma once

#include "platform/file_inspector.hpp"
#include "platform/platform.hpp"
#include "platform/posix/posix_names.hpp"

namespace tiercopy::platform::posix {

class PosixFacts : public FileInspector {
 public:
  explicit PosixFacts(PosixNames& names) : names_(names) {}
  Result<FileFacts> describe(const std::string& path) override;
  Result<FileFacts> describeHost(const std::string& hostPath) override;
  Result<std::vector<std::string>> listHost(const std::string& hostDirectory) override;

 private:
  // The facts of a host path in a folder.
  FileFacts factsOf(const std::string& hostPath, const std::string& parent);
  PosixNames& names_;
};

}  // namespace tiercopy::platform::posix
