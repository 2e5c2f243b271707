// What a Windows host tells of a file: its kind, size and attributes. It
// has no owners and modes to tell; the read-only attribute is what refuses
// a write or a delete.
#pragma once

#include "platform/file_inspector.hpp"
#include "platform/platform.hpp"
#include "platform/win32/win32_names.hpp"

namespace tiercopy::platform::win32 {

class Win32Facts : public FileInspector {
 public:
  explicit Win32Facts(Win32Names& names) : names_(names) {}
  Result<FileFacts> describe(const std::string& path) override;
  Result<FileFacts> describeHost(const std::string& hostPath) override;
  Result<std::vector<std::string>> listHost(const std::string& hostDirectory) override;

 private:
  // The facts of a host path; exists: whether an entry may be there at all.
  FileFacts factsOf(const std::string& hostPath, bool exists);
  Win32Names& names_;
};

}  // namespace tiercopy::platform::win32
