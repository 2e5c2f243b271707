/*
 * Turns the command line into one set of settings and hands it to serveNodes, whose result becomes
 * the exit status. Help, version and wrong use end early; otherwise the configuration file is read
 * first and the command line is laid over it. Duplicate nodes are then dropped, the program is
 * filled in if none was named, and the program and drive folders are checked before serving
 * starts. Errors that stop the start go to the host's log as plain lines, while notices go through
 * BridgeLog with the time.
 */
#include "bridge/bridge.hpp"

#include <algorithm>

#include "bridge/bridge_log.hpp"
#include "bridge/command_line.hpp"
#include "bridge/config_file.hpp"
#include "bridge/serve_loop.hpp"
#include "tiercopy_version.hpp"

namespace tiercopy::bridge {

namespace {

constexpr std::size_t kConfigLimit = 1024 * 1024;
constexpr int kStopped = 0;
// An unusable program or drive folder gives this status; an unreadable or faulty configuration
// file counts as wrong use instead.
constexpr int kCannotStart = 1;
constexpr int kWrongUse = 2;

// Relative paths count from `base` (the working directory when empty).
void resolvePaths(Settings& settings, NodeFiles& files, const std::string& base) {
  // An empty program stays empty, which later tells runBridge to look in its own directory.
  if (!settings.program.empty()) settings.program = files.absolute(settings.program, base);
  for (auto& node : settings.nodes) node = files.absolute(node, base);
  for (auto& drive : settings.drives) drive.second = files.absolute(drive.second, base);
}

// A node the runs cannot reach through a drive fails every logon with 68.
void warnOfDrives(const Settings& settings, const std::vector<std::string>& nodes, NodeFiles& files,
                  BridgeLog& log) {
  if (settings.drives.empty()) {
    log.note("no drive is mapped (--drive C=FOLDER): runs see drive C: as " + files.unmappedDriveC());
    return;
  }
  for (const auto& node : nodes) {
    const bool mapped = std::any_of(settings.drives.begin(), settings.drives.end(),
                                    [&](const auto& drive) { return files.within(node, drive.second); });
    // Only a warning: the node is still served.
    if (!mapped) log.node(node, "lies on no mapped drive; runs there end with error 68");
  }
}

}  // namespace

int runBridge(const std::vector<std::string>& args, BridgeHost& host) {
  BridgeLog log(host);
  CommandLine line = parseCommandLine(args);
  switch (line.kind) {
    case CommandLine::Kind::Help:
      host.log.out(helpText());
      return kStopped;
    case CommandLine::Kind::Version:
      host.log.out("tiercopy-bridge " TIERCOPY_VERSION "\n");
      return kStopped;
    case CommandLine::Kind::Wrong:
      host.log.line("tiercopy-bridge: " + line.problem);
      host.log.line("Try 'tiercopy-bridge --help'.");
      return kWrongUse;
    case CommandLine::Kind::Serve:
      break;
  }

  Settings settings;
  if (!line.configFile.empty()) {
    const std::string configPath = host.files.absolute(line.configFile, "");
    auto text = host.files.readStart(configPath, kConfigLimit);
    if (!text) {
      host.log.line("tiercopy-bridge: cannot read the configuration file " + configPath);
      return kWrongUse;
    }
    if (auto problem = readConfig(*text, settings)) {
      host.log.line("tiercopy-bridge: " + configPath + ", " + *problem);
      return kWrongUse;
    }
    // Paths in the file count from the file's own directory and those of the command line from the
    // working directory, so each set is resolved before the two are merged.
    resolvePaths(settings, host.files, host.files.directoryOf(configPath));
  }
  resolvePaths(line.settings, host.files, "");
  if (!line.settings.program.empty()) settings.program = line.settings.program;
  for (const auto& drive : line.settings.drives) setDrive(settings, drive.first, drive.second);
  // Nodes add up, the file's first, whereas a program or look time on the command line replaces
  // the file's.
  settings.nodes.insert(settings.nodes.end(), line.settings.nodes.begin(), line.settings.nodes.end());
  // The flag is needed because lookMs holds a number whether or not the option was given.
  if (line.lookGiven) settings.lookMs = line.settings.lookMs;

  if (settings.nodes.empty()) {
    host.log.line("tiercopy-bridge: no node directory given");
    host.log.line("Try 'tiercopy-bridge --help'.");
    return kWrongUse;
  }
  std::vector<std::string> nodes;
  for (const auto& node : settings.nodes) {
    // A plain string comparison of the resolved paths; the first mention keeps its place.
    if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) {
      nodes.push_back(node);
    } else {
      log.node(node, "given twice; served once");
    }
  }
  // This waits until both the file and the command line have had their chance to name a program.
  if (settings.program.empty()) {
    settings.program = host.files.join(host.files.ownDirectory(), host.files.programFileName());
  }
  if (!host.files.isExecutable(settings.program)) {
    host.log.line("tiercopy-bridge: cannot run " + settings.program + ": not an executable file");
    return kCannotStart;
  }

  for (const auto& [letter, folder] : settings.drives) {
    if (!host.files.isDirectory(folder)) {
      host.log.line(std::string("tiercopy-bridge: drive ") + letter + ": is mapped to " + folder +
                    ", which is not a directory");
      return kCannotStart;
    }
  }
  warnOfDrives(settings, nodes, host.files, log);

  ServeContext context{host, log, settings.program, {}, false};
  std::string drives;
  for (const auto& [letter, folder] : settings.drives) {
    // With drive C mapped to /srv/dos/c, runs get TIERCOPY_DRIVE_C set to /srv/dos/c.
    context.environment.emplace_back(std::string("TIERCOPY_DRIVE_") + letter, folder);
    drives += std::string(drives.empty() ? "" : ", ") + letter + ": " + folder;
  }
  log.note("serving " + std::to_string(nodes.size()) + " node director" + (nodes.size() == 1 ? "y" : "ies") +
           " with " + settings.program + (drives.empty() ? "" : " (drives " + drives + ")"));
  return serveNodes(nodes, context, settings.lookMs);
}

}  // namespace tiercopy::bridge
