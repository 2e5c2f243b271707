// $$LOGON.BAT is what starts a run: the host runs it in the node directory
// after each logon. One that calls neither the program nor the DOS batch
// that asks the bridge for a run leaves every caller with an old security
// file; for the DOS program, the command must also lead to a file, as DOS
// looks for it: the node directory first, then the batch's PATH.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/inspect/node_knowledge.hpp"
#include "check/report/findings.hpp"

namespace tiercopy::check {

// A line of the batch that runs the program, and what it leads to.
struct ProgramCall {
  int line = 0;
  std::string command;  // as written: "TIERCOPY", "C:\PCB\TIERCOPY.EXE"
  std::string path;     // the PATH in effect there, DOSBox's Z:\ when the batch sets none
  std::optional<std::string> found;  // the DOS name of the file DOS runs, when there is one
};

std::vector<ProgramCall> programCalls(NodeKnowledge& node);

// Whether the node runs TIERCOPY.EXE: its batch leads to it, or one lies in the node's folders.
std::optional<std::string> dosProgramSign(NodeKnowledge& node, const std::vector<ProgramCall>& calls);

void inspectLogonBatch(NodeKnowledge& node, Section& section);

}  // namespace tiercopy::check
