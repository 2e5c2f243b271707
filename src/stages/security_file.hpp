// The security file: the previous one deleted at the start of a run, the
// chosen template copied to one named after the level at its end.
#pragma once

#include "runtime/channels/channel_table.hpp"
#include "runtime/console/console.hpp"
#include "runtime/values/text.hpp"
#include "stages/node_files.hpp"
#include "stages/previous_file_guard.hpp"

namespace tiercopy::stages {

struct SecurityNames {
  runtime::Text templatePath;  // the prefix and the template name
  runtime::Text securityFile;  // the prefix and the level text
};
// Line 25 without the blanks that lead and end it: what names are put after.
std::string_view templatePrefix(const runtime::Text& prefixLine);
// The prefix of line 25, trimmed, and a template name of the table.
runtime::Outcome<runtime::Text> templatePath(const runtime::Text& prefixLine, const runtime::Text& templateName);
// The names a run makes from line 25, the level text and the template name.
runtime::Outcome<SecurityNames> securityNames(const runtime::Text& prefixLine, const runtime::Text& levelText,
                                              const runtime::Text& templateName);

runtime::Status cleanUpPreviousFile(runtime::FileContext& files);
// The same, leaving what the guard read whole for the stages after it.
runtime::Status cleanUpPreviousFile(runtime::FileContext& files, GuardReads& reads);
// Copies the template to the security file and records its name.
// Names are made where they are used and let go after, so a long prefix is
// held with one name at a time; told, when given, keeps a copy of each name
// as the run is about to open it, for a tool that asks what the run wrote.
runtime::Status writeSecurityFile(runtime::FileContext& files, runtime::Console& console,
                                  const runtime::Text& prefixLine, const runtime::Text& levelText,
                                  const runtime::Text& templateName, SecurityNames* told = nullptr);

}  // namespace tiercopy::stages
