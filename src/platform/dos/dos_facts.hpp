// The facts of a file as DOS's directory search tells them: its attributes
// and size. DOS has no owners or modes.
#pragma once

#include "platform/file_inspector.hpp"
#include "platform/platform.hpp"

namespace tiercopy::platform::dos {

class DosInspector : public FileInspector {
 public:
  Result<FileFacts> describe(const std::string& path) override;
};

}  // namespace tiercopy::platform::dos
