// What the bridge serves and how: from the command line and the configuration file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tiercopy::bridge {

inline constexpr int kDefaultLookMs = 2000;
inline constexpr int kMinLookMs = 10;
inline constexpr int kMaxLookMs = 600000;

struct Settings {
  std::string program;             // empty: the program beside the bridge
  std::vector<std::string> nodes;  // node directories, as given
  // Drive letter (upper case) and host folder, passed to each run as TIERCOPY_DRIVE_<letter>.
  std::vector<std::pair<char, std::string>> drives;
  int lookMs = kDefaultLookMs;     // the periodic look at every node
};

// Sets a drive, replacing an earlier setting of the same letter.
void setDrive(Settings& settings, char letter, const std::string& folder);

}  // namespace tiercopy::bridge
