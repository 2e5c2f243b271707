// The check as a tool's body: it reads the node through a read-only view of
// the platform and the host's file facts, prints the report and returns the exit status (0 nothing
// found, 1 problems found, 2 it could not check).
#pragma once

#include <string>

#include "check/arguments.hpp"
#include "check/report/findings.hpp"
#include "platform/file_inspector.hpp"
#include "platform/platform.hpp"

namespace tiercopy::check {

// The whole report for the node of the platform's working directory.
Report checkNode(platform::Platform& platform, platform::FileInspector& facts, const CheckOptions& options,
                 const std::string& nodeShown);

// crlf ends each line of the report with CR LF, as a Windows console and editor expect.
int runCheck(platform::Platform& platform, platform::FileInspector& facts, const CheckOptions& options,
             const std::string& nodeShown, bool noColour, bool crlf = false);

// Text with each LF made CR LF.
std::string withCrLf(const std::string& text);

}  // namespace tiercopy::check
