/*
 * Turns a PredictedProgram into wording: a description for messages, a short key, and the command
 * that starts it without a keyboard. Each switch covers the enumerators without a default; the
 * empty string after it is for a value that is none of them.
 */
#include "check/inspect/predicted_program.hpp"

namespace tiercopy::check {

std::string programWords(PredictedProgram program) {
  switch (program) {
    case PredictedProgram::Posix: return "the program for this host, tiercopy";
    case PredictedProgram::Windows: return "the Windows program, tiercopy.exe";
    case PredictedProgram::Dos: return "the DOS program, TIERCOPY.EXE, as DOSBox runs it";
  }
  return "";
}

std::string programKey(PredictedProgram program) {
  switch (program) {
    case PredictedProgram::Posix: return "posix";
    case PredictedProgram::Windows: return "windows";
    case PredictedProgram::Dos: return "dos";
  }
  return "";
}

std::string withoutKeyboard(PredictedProgram program) {
  switch (program) {
    case PredictedProgram::Posix: return "tiercopy < /dev/null";
    case PredictedProgram::Windows: return "tiercopy <NUL";
    case PredictedProgram::Dos: return "TIERCOPY < NUL";
  }
  return "";
}

}  // namespace tiercopy::check
