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

 private:
  PosixNames& names_;
};

}  // namespace tiercopy::platform::posix
