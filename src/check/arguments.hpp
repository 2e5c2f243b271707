// The check's command line: tiercopy-check [--level N] [--dos] [--user NAME] [--json] [DIR].
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tiercopy::check {

struct CheckOptions {
  std::optional<std::string> directory;  // the node directory; the current one when not given
  std::optional<int> level;
  bool json = false;
  bool dos = false;                 // predict TIERCOPY.EXE as DOSBox runs it
  std::optional<std::string> user;  // judge the node for the user who runs it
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
