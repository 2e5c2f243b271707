/*
 * Gathers the caller's level, its text and the prefix line. When no level is given, the user
 * record number is read first, since readUserLevel needs it along with the users path from the
 * host lines.
 */
#include "control/level_source.hpp"

namespace tiercopy::control {

using runtime::Outcome;
using stages::CallerLevel;

Outcome<CallerLevel> callerLevel(Run& run, const LevelSource& source, std::optional<stages::HostLines>& keptLines) {
  CallerLevel result;
  float userRecordNumber = 0.0f;
  if (!source.given) {
    run.step = RunStep::ReadingCallerFile;
    TIERCOPY_TAKE(userRecordNumber, stages::readUserRecordNumber(run.files));
  }
  run.step = RunStep::ReadingHostConfig;
  // Needed even for a given level, because the prefix line comes from here.
  TIERCOPY_TAKE(stages::HostLines lines, stages::readHostLines(run.files, keptLines));
  result.prefixLine = std::move(lines.prefixLine);
  if (source.given) {
    result.level = *source.given;
  } else {
    run.step = RunStep::ReadingUsersFile;
    TIERCOPY_TAKE(result.level, stages::readUserLevel(run.files, lines.usersPath, userRecordNumber));
  }
  result.levelText = stages::levelText(result.level);
  return result;
}

}  // namespace tiercopy::control
