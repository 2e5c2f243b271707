// The entries a host folder provides: it builds its platform for this
// process and runs a program body on it; a tool's body gets the host's file
// facts beside it (on the hosts a tool runs on: not DOS).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/file_inspector.hpp"
#include "platform/platform.hpp"

namespace tiercopy::platform {

struct HostOptions {
  // The node directory; the process's working directory when not given.
  std::optional<std::string> workingDirectory;
  // A run ignores breaks, closed pipes and file-size signals; a tool that
  // only reads may keep the defaults.
  bool shieldRun = true;
  // A tool that sees the node as DOSBox does, which follows a link wherever
  // it leads: a read through a link reaches a file on no drive too.
  bool linksLeaveTheDrives = false;
};

using ProgramBody = std::function<int(Platform&)>;

// Returns what the body returns.
int runOnHost(const ProgramBody& body, const HostOptions& options = {});

using ToolBody = std::function<int(Platform&, FileInspector&)>;
int runToolOnHost(const ToolBody& body, const HostOptions& options = {});

}  // namespace tiercopy::platform
