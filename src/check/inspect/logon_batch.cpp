#include "check/inspect/logon_batch.hpp"

#include "platform/ascii.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::check {

namespace {

constexpr char kLogonBatch[] = "$$LOGON.BAT";
constexpr std::uint32_t kBatchRead = 64u << 10;

std::string upper(std::string text) {
  for (char& c : text) c = platform::upperAscii(c);
  return text;
}

std::string firstWord(std::string_view text) {
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  const auto end = text.find_first_of(" \t", start);
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

// Whether a batch line runs TIERCOPY, TIERCOPY.EXE or TIERCOPY.BAT, by any path, with CALL or without.
bool callsTheProgram(const std::string& line) {
  std::string text = upper(std::string(runtime::trimLeadingBlanks(line)));
  if (!text.empty() && text[0] == '@') text.erase(0, 1);
  std::string command = firstWord(text);
  if (command == "REM" || command.rfind("::", 0) == 0) return false;
  if (command == "CALL") command = firstWord(std::string_view(text).substr(text.find("CALL") + 4));
  const auto name = command.find_last_of("\\:");
  command = name == std::string::npos ? command : command.substr(name + 1);
  for (const char* suffix : {".EXE", ".COM", ".BAT"}) {
    if (command.size() > 4 && command.compare(command.size() - 4, 4, suffix) == 0) command.resize(command.size() - 4);
  }
  return command == "TIERCOPY";
}

}  // namespace

void inspectLogonBatch(NodeKnowledge& node, Section& section) {
  NameLookup batch = lookUp(node.files, kLogonBatch);
  if (!batch.isFile()) {
    section.note(kLogonBatch, "is not in the node directory: the host starts a run only from it",
                 "write $$LOGON.BAT in the node directory with a line TIERCOPY");
    return;
  }
  const std::string bytes = rawBytes(node.files, *batch.normalised, kBatchRead).value_or("");
  for (const auto& line : editorLines(bytes.substr(0, bytes.find('\x1A')))) {
    if (callsTheProgram(line)) return;
  }
  section.problem(kLogonBatch,
                  "calls neither tiercopy nor the DOS batch TIERCOPY.BAT: no logon runs the program, and every "
                  "caller keeps the security file an earlier run left",
                  0,
                  "add a line TIERCOPY to $$LOGON.BAT (in a DOS emulator that asks the bridge for the run: "
                  "CALL C:\\PCB\\TIERCOPY)");
}

}  // namespace tiercopy::check
