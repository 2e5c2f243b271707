/*
 * Reads the arguments from left to right into a CommandLine. Help, version and the first error
 * return at once and drop what was gathered; otherwise nodes and option values collect in its
 * settings. Paths are kept as written, since runBridge resolves them and merges them with the
 * configuration file.
 */
#include "bridge/command_line.hpp"

#include <optional>

#include "bridge/setting_values.hpp"

namespace tiercopy::bridge {

namespace {

CommandLine wrong(std::string problem) {
  CommandLine line;
  line.kind = CommandLine::Kind::Wrong;
  line.problem = std::move(problem);
  return line;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "/?" and "-?" as on Windows and DOS.
    if (!optionsEnded && (arg == "/?" || arg == "-?")) return CommandLine{CommandLine::Kind::Help, {}, {}, {}, false};
    // An empty argument or a lone "-" counts as a node directory, as does everything after "--",
    // even what starts with a dash.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      line.settings.nodes.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Order decides: "--help --bad" shows the help, while "--bad --help" is an error.
    if (arg == "-h" || arg == "--help") return CommandLine{CommandLine::Kind::Help, {}, {}, {}, false};
    if (arg == "-V" || arg == "--version") return CommandLine{CommandLine::Kind::Version, {}, {}, {}, false};

    // An option with a value: "--name value", "--name=value" or "-x value".
    std::string name = arg;
    std::optional<std::string> value;
    // Only long options split, and at the first equals sign: "--drive=C=/srv" gives the value
    // C=/srv, while "-d=C=/srv" stays whole and is unknown.
    if (auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    static const char* const kWithValue[][2] = {
        {"-c", "--config"}, {"-p", "--program"}, {"-d", "--drive"}, {"-l", "--look"}};
    const char* longName = nullptr;
    for (const auto& option : kWithValue) {
      if (name == option[0] || name == option[1]) longName = option[1];
    }
    if (longName == nullptr) return wrong("unknown option '" + arg + "'");
    // The next argument is taken whatever it looks like, so "--program --help" names a program
    // called --help. An empty value, as in "--program=", counts as given and takes no further
    // argument.
    if (!value) {
      if (i + 1 >= args.size()) return wrong(std::string(longName) + " needs a value");
      value = args[++i];
    }
    // Both spellings have become the long one by now. The last branch below takes whatever is
    // left, so an option added to the table needs its own branch before it.
    const std::string option = longName;
    if (option == "--config") {
      // When --config or --program is repeated, the last one wins.
      line.configFile = *value;
    } else if (option == "--program") {
      line.settings.program = *value;
    } else if (option == "--drive") {
      auto drive = driveValue(*value);
      if (!drive) return wrong("--drive wants LETTER=FOLDER, not '" + *value + "'");
      setDrive(line.settings, drive->first, drive->second);
    } else {
      auto look = lookValue(*value);
      if (!look) {
        return wrong("--look wants milliseconds from " + std::to_string(kMinLookMs) + " to " +
                     std::to_string(kMaxLookMs) + ", not '" + *value + "'");
      }
      line.settings.lookMs = *look;
      line.lookGiven = true;
    }
  }
  return line;
}

// The exit statuses in this text repeat the constants in bridge.cpp and must change with them.
std::string helpText() {
  return "Usage: tiercopy-bridge [OPTION]... [NODE-DIRECTORY]...\n"
         "Runs tiercopy in a node directory each time the node's DOS side, in an\n"
         "emulator sharing that directory, asks for it with TIERCOPY.BAT.\n"
         "\n"
         "  -c, --config FILE     read settings from FILE (program, drive, node, look)\n"
         "  -p, --program PATH    the tiercopy to run (default: the one beside this program)\n"
         "  -d, --drive L=FOLDER  give runs TIERCOPY_DRIVE_L=FOLDER: the folder the\n"
         "                        emulator mounts as drive L (repeat for more drives)\n"
         "  -l, --look MS         look at every node each MS milliseconds besides\n"
         "                        watching it (default 2000)\n"
         "  -h, --help, -?, /?    show this help and stop\n"
         "  -V, --version         show the version and stop\n"
         "\n"
         "In each node directory, TIERCOPY.REQ asks for a run; the bridge renames it\n"
         "TIERCOPY.RUN, captures the run's console lines in TIERCOPY.OUT and renames\n"
         "TIERCOPY.RUN to TIERCOPY.DON when the run has ended. Nothing is read from\n"
         "the request. One line per request goes to standard error. SIGTERM or\n"
         "Ctrl+C stops the bridge after the runs in progress.\n"
         "\n"
         "Exit status: 0 when stopped, 1 when it cannot start, 2 for a wrong command line\n"
         "or configuration file.\n";
}

}  // namespace tiercopy::bridge
