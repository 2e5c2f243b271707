// The values a setting can take, read alike from the command line and the
// configuration file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tiercopy::bridge {

// "C=/srv/dos/c" (any letter A to Z, either case) gives 'C' and the folder.
std::optional<std::pair<char, std::string>> driveValue(std::string_view text);

// Milliseconds between the periodic looks, within the allowed range.
std::optional<int> lookValue(std::string_view text);

}  // namespace tiercopy::bridge
