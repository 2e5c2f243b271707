/*
 * Records the state of a directory tree so that two moments can be compared, and picks values out
 * of the check's JSON report with regular expressions instead of a parser. For a comparison,
 * ageFiles comes first, then a snapshot, the run, a second snapshot and difference. The JSON
 * helpers rely on the report's exact spacing and key order, so a change in its layout breaks them.
 */
#include "check/check_run.hpp"

#include <chrono>
#include <filesystem>
#include <regex>

#include "support/node_dir.hpp"

namespace tiercopy::testing {

namespace fs = std::filesystem;

Snapshot snapshot(const std::string& directory) {
  Snapshot result;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(entry.path(), error);
    if (error) continue;
    EntryState state;
    state.directory = fs::is_directory(status);
    state.mode = static_cast<unsigned>(status.permissions()) & 07777;
    // The time of a link would be its target's, so a link keeps 0.
    if (!fs::is_symlink(status)) {
      const auto time = fs::last_write_time(entry.path(), error);
      state.modifiedNs = error ? 0 : static_cast<long long>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count());
    }
    if (fs::is_regular_file(status)) state.bytes = readHostFile(entry.path().string());
    result[entry.path().generic_string()] = state;
  }
  return result;
}

void ageFiles(const std::string& directory) {
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(entry.path(), error)) || error) continue;
    const auto time = fs::last_write_time(entry.path(), error);
    if (!error) fs::last_write_time(entry.path(), time - std::chrono::minutes(1), error);
  }
}

Difference difference(const std::string&, const Snapshot& before, const Snapshot& after) {
  Difference found;
  for (const auto& [path, state] : before) {
    auto now = after.find(path);
    if (now == after.end()) {
      // Directories are left out: making or deleting an entry changes its directory's time, which
      // is no write. A change of mode alone is not reported either.
      found.deleted.push_back(path);
    } else if (!state.directory && (now->second.bytes != state.bytes || now->second.modifiedNs != state.modifiedNs)) {
      found.written.push_back(path);
    }
  }
  for (const auto& [path, state] : after) {
    if (before.count(path) == 0) found.created.push_back(path);
  }
  return found;
}

std::string jsonRun(const std::string& json) {
  auto start = json.find("\"run\": {");
  if (start == std::string::npos) return "";
  // Ends at the first closing brace, so the run object must hold no nested object and no brace in
  // a string.
  return json.substr(start, json.find('}', start) - start + 1);
}

// Takes the first match anywhere in the text. Findings carry an "error" too, so cut the run out
// with jsonRun before asking for the run's. A JSON null comes back as the text "null", an absent
// key as nullopt.
std::optional<std::string> jsonNumber(const std::string& json, const std::string& key) {
  std::smatch match;
  if (!std::regex_search(json, match, std::regex("\"" + key + "\": (-?[0-9]+|null)"))) return std::nullopt;
  return match[1].str();
}

std::vector<std::string> jsonList(const std::string& json, const std::string& key) {
  std::smatch match;
  std::vector<std::string> items;
  if (!std::regex_search(json, match, std::regex("\"" + key + "\": \\[([^\\]]*)\\]"))) return items;
  const std::string inside = match[1].str();
  std::regex item("\"((?:[^\"\\\\]|\\\\.)*)\"");
  for (auto it = std::sregex_iterator(inside.begin(), inside.end(), item); it != std::sregex_iterator(); ++it) {
    items.push_back(std::regex_replace((*it)[1].str(), std::regex("\\\\(.)"), "$1"));
  }
  return items;
}

namespace {

std::string unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
    } else if (text[i + 1] == 'u' && i + 5 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 4), nullptr, 16));
      i += 5;
    } else {
      out += text[++i];
    }
  }
  return out;
}

}  // namespace

std::optional<JsonFinding> firstProblem(const std::string& json) {
  const std::string string = "\"((?:[^\"\\\\]|\\\\.)*)\"";
  std::smatch match;
  if (!std::regex_search(json, match,
                         std::regex("\\{\"problem\": true, \"where\": " + string + ", \"what\": " + string +
                                    ", \"error\": ([0-9]+|null), \"fix\": " + string))) {
    return std::nullopt;
  }
  // Group 3 is the error and group 4 the fix, but JsonFinding takes the fix first.
  return JsonFinding{unescaped(match[1].str()), unescaped(match[2].str()), unescaped(match[4].str()), match[3].str()};
}

}  // namespace tiercopy::testing
