// The check's command line: tiercopy-check [--level N] [--json] [DIR].
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tiercopy::check {

struct CheckOptions {
  std::optional<std::string> directory;  // the node directory; the current one when not given
  std::optional<int> level;
  bool json = false;
};

enum class Action { Check, Help, Version, BadUsage };

struct ParsedArguments {
  Action action = Action::Check;
  CheckOptions options;
  std::string error;  // what is wrong, for BadUsage
};

ParsedArguments parseArguments(const std::vector<std::string>& arguments);

std::string helpText();
std::string versionText();

}  // namespace tiercopy::check
