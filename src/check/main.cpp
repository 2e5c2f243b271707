/*
 * Turns the command line into one check of a directory and returns its exit status. Help and
 * version end with 0, while wrong usage or a path that is no directory ends with 2 before the host
 * is set up.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "check/arguments.hpp"
#include "check/check_tool.hpp"
#include "platform/host.hpp"

// The report goes out as bytes; on Windows its lines end in CR LF. The C
// streams used for the rest make CR LF there by themselves.
#ifdef _WIN32
constexpr bool kReportCrLf = true;
#else
constexpr bool kReportCrLf = false;
#endif

int main(int argc, char** argv) {
  using namespace tiercopy::check;
  ParsedArguments parsed = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
  switch (parsed.action) {
    case Action::Help: std::fputs(helpText().c_str(), stdout); return 0;
    case Action::Version: std::fputs(versionText().c_str(), stdout); return 0;
    case Action::BadUsage:
      std::fprintf(stderr, "tiercopy-check: %s\nUsage: tiercopy-check [--level N] [--dos] [--user NAME] [--json] [DIR]\n",
                   parsed.error.c_str());
      return 2;
    case Action::Check: break;
  }
  const CheckOptions& options = parsed.options;
  std::error_code error;
  const std::string given = options.directory.value_or(".");
  // The error argument keeps the call from throwing; a path that cannot be examined answers false
  // and gets the same message.
  if (!std::filesystem::is_directory(given, error)) {
    std::fprintf(stderr, "tiercopy-check: %s is not a directory\n", given.c_str());
    return 2;
  }
  const auto canonical = std::filesystem::canonical(given, error);
  // Falls back to the path as given when it cannot be resolved.
  const std::string shown = error ? given : canonical.string();
  // Empties the stream's buffer before the report goes out as bytes.
  std::fflush(stdout);
  const bool noColour = std::getenv("NO_COLOR") != nullptr;
  // Receives the directory as the user gave it, possibly none, not the "." put in for the test
  // above.
  tiercopy::platform::HostOptions host{options.directory, false, options.dos};
  return tiercopy::platform::runToolOnHost(
      [&](tiercopy::platform::Platform& platform, tiercopy::platform::FileInspector& facts) {
        return runCheck(platform, facts, options, shown, noColour, kReportCrLf);
      },
      host);
}
