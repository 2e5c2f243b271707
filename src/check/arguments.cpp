/*
 * Reads the argument list once from left to right into a ParsedArguments. The action stays Check
 * unless a request for help, for the version or a mistake ends the pass, so the first of these
 * decides: "--help --bogus" gives help, "--bogus --help" gives BadUsage. The help and version
 * texts are only built as strings here; printing them is left to the caller.
 */
#include "check/arguments.hpp"

#include <charconv>

#include "tiercopy_version.hpp"

namespace tiercopy::check {

namespace {

// The whole text must be the number: "12x" stops short of the end, "+5" and an empty text do not
// parse, and "-1" or "256" fail the range.
std::optional<int> levelOf(const std::string& text) {
  int value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 255) return std::nullopt;
  return value;
}

}  // namespace

ParsedArguments parseArguments(const std::vector<std::string>& arguments) {
  ParsedArguments parsed;
  // Returns a copy of parsed, so options read before the mistake stay in the result beside the
  // error.
  auto bad = [&](std::string error) {
    parsed.action = Action::BadUsage;
    parsed.error = std::move(error);
    return parsed;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // As Windows programs are asked for their help.
    if (!optionsEnded && (argument == "/?" || argument == "-?")) {
      parsed.action = Action::Help;
      return parsed;
    }
    // A lone "-" is too short to be an option and is taken as the directory, as is an empty
    // argument.
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        // From here even "--json" is read as a directory name.
        optionsEnded = true;
      } else if (argument == "--help" || argument == "-h") {
        parsed.action = Action::Help;
        return parsed;
      } else if (argument == "--version" || argument == "-V") {
        parsed.action = Action::Version;
        return parsed;
      } else if (argument == "--json") {
        parsed.options.json = true;
      } else if (argument == "--dos") {
        parsed.options.dos = true;
      } else if (argument == "--user" || argument.rfind("--user=", 0) == 0) {
        // The test for a following argument must come before ++i below, which would otherwise read
        // past the end of the list.
        if (argument == "--user" && i + 1 == arguments.size()) return bad("--user needs the name of a user");
        parsed.options.user = argument == "--user" ? arguments[++i] : argument.substr(7);
        // Catches both "--user=" and an empty argument after "--user".
        if (parsed.options.user->empty()) return bad("--user needs the name of a user");
      } else if (argument == "--level" || argument.rfind("--level=", 0) == 0) {
        std::string value;
        if (argument == "--level") {
          if (i + 1 == arguments.size()) return bad("--level needs a level from 0 to 255");
          value = arguments[++i];
        } else {
          // Skips the eight characters of "--level=", so "--level=20" leaves "20".
          value = argument.substr(8);
        }
        parsed.options.level = levelOf(value);
        if (!parsed.options.level) return bad("--level takes a whole number from 0 to 255, not \"" + value + "\"");
      } else {
        return bad("unknown option " + argument);
      }
      continue;
    }
    // A repeated option replaces its earlier value, but a second directory is refused.
    if (parsed.options.directory) return bad("one node directory at most");
    parsed.options.directory = argument;
  }
  return parsed;
}

std::string helpText() {
  return "Usage: tiercopy-check [--level N] [--dos] [--user NAME] [--json] [DIR]\n"
         "\n"
         "Shows what a run of tiercopy in the node directory DIR (default: the\n"
         "current directory) would do now, and why it would fail, without changing\n"
         "anything: the DOS names, OLDFILE.$$$, TIERCOPY.CFG with the template and\n"
         "security file for every level, the caller on line, and the run itself.\n"
         "\n"
         "  --level N      what a caller of level N (0 to 255) would get, without a\n"
         "                 caller on line\n"
         "  --dos          predict TIERCOPY.EXE as DOSBox runs it on these folders,\n"
         "                 not the program for this host\n"
         "  --user NAME    judge the files for the user who runs the node (the\n"
         "                 current user by default)\n"
         "  --json         the same findings as JSON\n"
         "  -h, --help     this text (also /? and -?)\n"
         "  -V, --version  the version\n"
         "\n"
         "Exit status: 0 nothing found, 1 problems found, 2 it could not check.\n"
         "Colour only on a terminal, and never with NO_COLOR set.\n";
}

std::string versionText() { return std::string("tiercopy-check ") + TIERCOPY_VERSION + "\n"; }

}  // namespace tiercopy::check
