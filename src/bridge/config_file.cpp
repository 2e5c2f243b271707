/*
 * Takes the text line by line, splits each setting into key and value and stores it in the
 * caller's settings, checking drives and look times with the same functions as the command line.
 * It stops at the first bad line.
 */
#include "bridge/config_file.hpp"

#include "bridge/setting_values.hpp"

namespace tiercopy::bridge {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The carriage return goes too, so a file with CRLF line ends reads the same.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

std::string lineProblem(int number, const std::string& what) {
  return "line " + std::to_string(number) + ": " + what;
}

}  // namespace

// When a bad line is found, the settings of the lines before it are already stored; runBridge then
// stops without using them.
std::optional<std::string> readConfig(std::string_view text, Settings& settings) {
  int number = 0;
  while (!text.empty()) {
    ++number;
    auto end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;

    // The key ends at the first blank and the value keeps its inner ones: "node /srv/my dos" gives
    // /srv/my dos.
    auto gap = line.find_first_of(" \t");
    std::string key(line.substr(0, gap));
    std::string_view value = gap == std::string_view::npos ? std::string_view() : trimmed(line.substr(gap));
    // This comes before the key is looked at, so an unknown key standing alone is also reported as
    // needing a value.
    if (value.empty()) return lineProblem(number, "'" + key + "' needs a value");

    if (key == "node") {
      settings.nodes.emplace_back(value);
    } else if (key == "program") {
      settings.program = std::string(value);
    } else if (key == "drive") {
      auto drive = driveValue(value);
      if (!drive) return lineProblem(number, "drive wants LETTER=FOLDER, not '" + std::string(value) + "'");
      setDrive(settings, drive->first, drive->second);
    } else if (key == "look") {
      auto look = lookValue(value);
      if (!look) {
        return lineProblem(number, "look wants milliseconds from " + std::to_string(kMinLookMs) + " to " +
                                       std::to_string(kMaxLookMs) + ", not '" + std::string(value) + "'");
      }
      settings.lookMs = *look;
    } else {
      return lineProblem(number, "unknown setting '" + key + "'");
    }
  }
  return std::nullopt;
}

}  // namespace tiercopy::bridge
