// Runs the real tiercopy-check, and snapshots of a node directory taken
// before and after a run.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tiercopy::testing {

struct CheckRun {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string output;
  std::string errors;
};

// From the node directory, detached from any terminal; env is added to the
// environment (an empty value unsets the variable).
CheckRun runCheck(const std::string& directory, const std::vector<std::string>& arguments = {},
                  const std::map<std::string, std::string>& env = {});

// Every entry under a directory: kind, mode, bytes and modification time
// to the nanosecond, by path below the directory.
struct EntryState {
  bool directory = false;
  unsigned mode = 0;
  std::string bytes;
  long long modifiedNs = 0;
  bool operator==(const EntryState&) const = default;
};
using Snapshot = std::map<std::string, EntryState>;
Snapshot snapshot(const std::string& directory);
// Sets every file's time a minute back, so that a run that writes a file
// with the bytes it had is still seen to write it, however coarse the
// host's clock of file times (wine's is).
void ageFiles(const std::string& directory);

struct Difference {
  std::vector<std::string> created, deleted, written;  // host paths
};
Difference difference(const std::string& directory, const Snapshot& before, const Snapshot& after);

// The "run" object of a --json report.
std::string jsonRun(const std::string& json);
// A value of an object of --json: "error": 53 gives "53",
// "deletes": [...] the list's strings.
std::optional<std::string> jsonNumber(const std::string& json, const std::string& key);
std::vector<std::string> jsonList(const std::string& json, const std::string& key);

// The first problem of a --json report, in the order the report gives them.
struct JsonFinding {
  std::string where, what, fix;
  std::string error;  // "53", or "null"
};
std::optional<JsonFinding> firstProblem(const std::string& json);

}  // namespace tiercopy::testing
