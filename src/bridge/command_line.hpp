// The bridge's command line.
#pragma once

#include <string>
#include <vector>

#include "bridge/settings.hpp"

namespace tiercopy::bridge {

struct CommandLine {
  enum class Kind { Serve, Help, Version, Wrong } kind = Kind::Serve;
  std::string problem;     // when Wrong
  std::string configFile;  // empty: none
  Settings settings;       // what the command line itself gives
  bool lookGiven = false;
};

CommandLine parseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string helpText();

}  // namespace tiercopy::bridge
