// What the inspections learn and hand on to each other. They are made in
// the order that each needs the others (names, caller, table, previous file,
// run) and shown in the order a run takes them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check/inspect/byte_survey.hpp"
#include "check/inspect/name_lookup.hpp"
#include "check/inspect/predicted_program.hpp"
#include "check/inspect/sysop_words.hpp"
#include "check/view/inspectable_files.hpp"
#include "platform/platform.hpp"
#include "runtime/values/text.hpp"
#include "stages/config_table.hpp"

namespace tiercopy::check {

struct NodeKnowledge {
  NodeKnowledge(InspectableFiles& view, platform::Clock& hostClock, std::optional<int> level, std::string hostPath)
      : files(view), clock(hostClock), askedLevel(level), nodeHostPath(std::move(hostPath)) {}

  InspectableFiles& files;  // the read-only view
  platform::Clock& clock;
  std::optional<int> askedLevel;
  std::string nodeHostPath;  // the node directory on the host, links followed
  PredictedProgram program = hostProgram();
  std::string user;  // who runs the node, as the host names users; empty when not known

  // DOS names
  std::optional<std::string> currentDirectory;  // "C:\TMP\NODE"
  std::optional<platform::FileFacts> node;      // the node directory itself
  bool outOfReach = false;                      // no DOS name leads to the node directory

  // the caller
  std::optional<runtime::Text> prefixLine;  // line 25 as read
  std::optional<runtime::Text> usersPath;   // line 29 as read
  std::optional<float> userRecordNumber;
  std::optional<float> callerLevel;              // the caller's, or the one asked for
  std::optional<std::string> securityDirectory;  // normalised, from line 25
  bool noCaller = false;                         // PCBOARD.SYS names nobody
  bool blankCaller = false;                      // PCBOARD.SYS is blanks where the record number belongs
  std::optional<long> userRecords;               // in the users file
  std::vector<std::string> hostConfigLines;      // PCBOARD.DAT as an editor shows it, from line 1
  std::optional<std::string> previousTarget;     // the host file OLDFILE.$$$ names

  // the table, sorted as a run sorts it, with each slot's entry in file order
  std::optional<stages::ConfigTable> table;
  std::vector<int> entryOfSlot;           // slot -> entry number (1 up), 0 for slot 0
  std::map<int, std::string> entryWhere;  // entry number -> "TIERCOPY.CFG line 3"

  // Host paths of the files a run reads or keeps, by what they are:
  // "PCBOARD.DAT", "the users file", "the template MEMBER.TXT", ...
  std::vector<std::pair<std::string, std::string>> hostFiles;
  void keep(const std::string& role, const NameLookup& name) {
    if (name.facts) hostFiles.emplace_back(role, name.facts->hostPath);
  }
  // The role of a host path, or nothing.
  std::optional<std::string> roleOf(const std::string& hostPath) const {
    for (const auto& [role, path] : hostFiles) {
      if (path == hostPath) return role;
    }
    return std::nullopt;
  }
};

}  // namespace tiercopy::check
