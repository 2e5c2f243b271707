// The configuration file: one setting a line, "key value", with blank lines
// and lines starting with # passed over.
//
//   program /usr/local/bin/tiercopy
//   drive C=/srv/dos/c
//   node /srv/dos/c/PCB/NODE1
//   look 2000
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/settings.hpp"

namespace tiercopy::bridge {

// Adds the file's settings to `settings` as written (paths unresolved).
// Returns what is wrong, with its line number, for the first bad line.
std::optional<std::string> readConfig(std::string_view text, Settings& settings);

}  // namespace tiercopy::bridge
