/*
 * Replaces a drive's folder in place or appends a new pair, comparing letters exactly as they are
 * given.
 */
#include "bridge/settings.hpp"

namespace tiercopy::bridge {

void setDrive(Settings& settings, char letter, const std::string& folder) {
  for (auto& drive : settings.drives) {
    if (drive.first == letter) {
      drive.second = folder;
      return;
    }
  }
  settings.drives.emplace_back(letter, folder);
}

}  // namespace tiercopy::bridge
