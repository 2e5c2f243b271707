// The security file: the previous one deleted at the start of a run, the
// chosen template copied to one named after the level at its end.
#pragma once

#include "fileio/runtime.hpp"
#include "fileio/values/text.hpp"

namespace tiercopy::selection {

inline constexpr char kPreviousFileRecord[] = "OLDFILE.$$$";

void cleanUpPreviousFile(fileio::Runtime& runtime);
void writeSecurityFile(fileio::Runtime& runtime, const fileio::Text& prefixLine,
                       const fileio::Text& levelText, const fileio::Text& templateName);

}  // namespace tiercopy::selection
