// The security file: the previous one deleted at the start of a run, the
// chosen template copied to one named after the level at its end.
#pragma once

#include "fileio/channels/channel_table.hpp"
#include "fileio/console/console.hpp"
#include "fileio/values/text.hpp"

namespace tiercopy::selection {

inline constexpr char kPreviousFileRecord[] = "OLDFILE.$$$";

struct SecurityNames {
  fileio::Text templatePath;  // the prefix and the template name
  fileio::Text securityFile;  // the prefix and the level text
};
// The names a run makes from line 25, the level text and the template name.
SecurityNames securityNames(const fileio::Text& prefixLine, const fileio::Text& levelText,
                            const fileio::Text& templateName);

void cleanUpPreviousFile(fileio::FileContext& files);
void writeSecurityFile(fileio::FileContext& files, fileio::Console& console, const fileio::Text& prefixLine,
                       const fileio::Text& levelText, const fileio::Text& templateName);

}  // namespace tiercopy::selection
