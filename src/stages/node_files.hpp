// The names of the node's own files, which a run finds in the node
// directory: here below every stage that opens one, so that the clean-up
// can keep from deleting any of them.
#pragma once

namespace tiercopy::stages {

inline constexpr char kCallerFile[] = "PCBOARD.SYS";
inline constexpr char kHostConfigFile[] = "PCBOARD.DAT";
inline constexpr char kConfigFile[] = "TIERCOPY.CFG";
inline constexpr char kPreviousFileRecord[] = "OLDFILE.$$$";
inline constexpr char kErrorLog[] = "Tiercopy.ERR";

}  // namespace tiercopy::stages
