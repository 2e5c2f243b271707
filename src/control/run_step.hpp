// How far a run has got: the step it is in, and at its end where it stopped.
#pragma once

namespace tiercopy::control {

enum class RunStep {
  DeletingPreviousFile,  // OLDFILE.$$$ and the file it names
  ReadingTable,          // TIERCOPY.CFG: made when missing, loaded, sorted
  ReadingCallerFile,     // PCBOARD.SYS
  ReadingHostConfig,     // PCBOARD.DAT
  ReadingUsersFile,
  ChoosingEntry,
  WritingSecurityFile,   // the template copied, OLDFILE.$$$ written
  EndedEarly,            // on a count of 0
  Done,
};

}  // namespace tiercopy::control
