// Which program the check predicts: the one built for this host, or, with
// --dos, TIERCOPY.EXE as DOSBox runs it on the node's folders. Each has its
// own names, limits and ways a sysop types a remedy.
#pragma once

#include <string>

namespace tiercopy::check {

enum class PredictedProgram { Posix, Windows, Dos };

// The program built for the host the check runs on.
constexpr PredictedProgram hostProgram() {
#ifdef _WIN32
  return PredictedProgram::Windows;
#else
  return PredictedProgram::Posix;
#endif
}

// "the Linux program tiercopy", "TIERCOPY.EXE in DOSBox".
std::string programWords(PredictedProgram program);
// "posix", "windows", "dos".
std::string programKey(PredictedProgram program);
// The program started with its input from the null device, as a logon batch writes it.
std::string withoutKeyboard(PredictedProgram program);

}  // namespace tiercopy::check
