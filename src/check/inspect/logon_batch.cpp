#include "check/inspect/logon_batch.hpp"

#include "platform/ascii.hpp"
#include "runtime/values/text.hpp"

namespace tiercopy::check {

namespace {

constexpr char kLogonBatch[] = "$$LOGON.BAT";
constexpr std::uint32_t kBatchRead = 64u << 10;
constexpr char kDosBoxPath[] = "Z:\\";

// The words of a batch line; a redirection ends the word before it.
std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '<' || c == '>' || c == '|') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (c != ' ' && c != '\t') words.push_back(std::string(1, c));
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The command a line runs, past @, CALL and the loaders that run what follows them.
std::string commandOf(const std::string& line) {
  std::string text = platform::upperAsciiText(std::string(runtime::trimLeadingBlanks(line)));
  if (!text.empty() && text[0] == '@') text.erase(0, 1);
  for (const auto& word : wordsOf(text)) {
    if (word == "CALL" || word == "LOADFIX" || word == "LH" || word == "LOADHIGH") continue;
    return word;
  }
  return "";
}

// The last part of a command without its extension: TIERCOPY for C:\PCB\TIERCOPY.EXE.
std::string programName(const std::string& command) {
  const auto name = command.find_last_of("\\:");
  std::string last = name == std::string::npos ? command : command.substr(name + 1);
  for (const char* suffix : {".EXE", ".COM", ".BAT"}) {
    if (last.size() > 4 && last.compare(last.size() - 4, 4, suffix) == 0) last.resize(last.size() - 4);
  }
  return last;
}

// A PATH the line sets, when it sets one: PATH=..., PATH ..., SET PATH=...
std::optional<std::string> pathSet(const std::string& line) {
  std::string text = platform::upperAsciiText(std::string(runtime::trimLeadingBlanks(line)));
  if (!text.empty() && text[0] == '@') text.erase(0, 1);
  if (text.rfind("SET ", 0) == 0) text = std::string(runtime::trimLeadingBlanks(text.substr(4)));
  if (text.rfind("PATH", 0) != 0 || text.size() == 4) return std::nullopt;
  const char after = text[4];
  if (after != '=' && after != ' ' && after != ';') return std::nullopt;
  std::string value = std::string(runtime::trimLeadingBlanks(text.substr(after == ';' ? 4 : 5)));
  const auto own = value.find("%PATH%");
  if (own != std::string::npos) value.replace(own, 6, kDosBoxPath);
  return std::string(runtime::trimTrailingBlanks(value));
}

// The file DOS runs for a command: as named when it has a directory, else
// the node directory first and then each directory of the path; an extension
// left out is tried as .COM, .EXE and .BAT.
std::optional<std::string> lookFor(NodeKnowledge& node, const std::string& command, const std::string& path) {
  const bool extension = command.find('.', command.find_last_of("\\:") == std::string::npos
                                               ? 0
                                               : command.find_last_of("\\:")) != std::string::npos;
  auto tryName = [&](const std::string& name) -> std::optional<std::string> {
    for (const char* suffix : {".COM", ".EXE", ".BAT"}) {
      NameLookup file = lookUp(node.files, extension ? name : name + suffix);
      if (file.isFile()) return file.normalised;
      if (extension) break;
    }
    return std::nullopt;
  };
  if (command.find_first_of("\\:") != std::string::npos) return tryName(command);
  if (auto here = tryName(command)) return here;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string directory = path.substr(start, end - start);
    if (!directory.empty()) {
      if (directory.back() != '\\') directory += '\\';
      if (auto there = tryName(directory + command)) return there;
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ProgramCall> programCalls(NodeKnowledge& node) {
  std::vector<ProgramCall> calls;
  NameLookup batch = lookUp(node.files, kLogonBatch);
  if (!batch.isFile()) return calls;
  const std::string bytes = rawBytes(node.files, *batch.normalised, kBatchRead).value_or("");
  std::string path = kDosBoxPath;
  int number = 0;
  for (const auto& line : editorLines(bytes.substr(0, bytes.find('\x1A')))) {
    ++number;
    if (auto set = pathSet(line)) path = *set;
    const std::string command = commandOf(line);
    if (command == "REM" || command.rfind("::", 0) == 0 || programName(command) != "TIERCOPY") continue;
    calls.push_back({number, command, path, lookFor(node, command, path)});
  }
  return calls;
}

std::optional<std::string> dosProgramSign(NodeKnowledge& node, const std::vector<ProgramCall>& calls) {
  for (const auto& call : calls) {
    if (call.found && call.found->size() > 4 && call.found->compare(call.found->size() - 4, 4, ".EXE") == 0) {
      return "$$LOGON.BAT line " + std::to_string(call.line) + " runs " + *call.found;
    }
  }
  std::vector<std::string> folders;
  if (node.currentDirectory) folders.push_back(*node.currentDirectory);
  if (node.securityDirectory) folders.push_back(*node.securityDirectory);
  if (node.currentDirectory) {
    const auto split = node.currentDirectory->rfind('\\');
    if (split != std::string::npos && split > 2) folders.push_back(node.currentDirectory->substr(0, split));
  }
  for (const auto& folder : folders) {
    NameLookup file = lookUp(node.files, folder + (folder.size() == 3 ? "" : "\\") + "TIERCOPY.EXE");
    if (file.isFile()) return "a TIERCOPY.EXE lies in " + folder;
  }
  return std::nullopt;
}

void inspectLogonBatch(NodeKnowledge& node, Section& section) {
  NameLookup batch = lookUp(node.files, kLogonBatch);
  if (!batch.isFile()) {
    section.note(kLogonBatch, "is not in the node directory: the host starts a run only from it",
                 "write $$LOGON.BAT in the node directory with a line TIERCOPY");
    return;
  }
  const std::vector<ProgramCall> calls = programCalls(node);
  if (calls.empty()) {
    section.problem(kLogonBatch,
                    "calls neither tiercopy nor the DOS batch TIERCOPY.BAT: no logon runs the program, and every "
                    "caller keeps the security file an earlier run left",
                    0,
                    "add a line TIERCOPY to $$LOGON.BAT (in a DOS emulator that asks the bridge for the run: "
                    "CALL C:\\PCB\\TIERCOPY)");
    return;
  }
  // DOS runs only what it finds; the program for this host is started by the bridge's batch or the host itself.
  if (node.program != PredictedProgram::Dos) return;
  for (const auto& call : calls) {
    if (call.found) continue;
    const bool named = call.command.find_first_of("\\:") != std::string::npos;
    section.problem(kLogonBatch + std::string(" line ") + std::to_string(call.line),
                    named ? call.command + " is on no drive DOSBox has: DOSBox finds no such command, and no logon "
                                           "runs the program"
                          : call.command + " is neither in the node directory nor on the batch's PATH (" + call.path +
                                "): DOSBox finds no such command, and no logon runs the program",
                    0,
                    "call it by its full DOS name, where TIERCOPY.EXE lies on a mounted drive: for example "
                    "C:\\PCB\\TIERCOPY.EXE, or copy TIERCOPY.EXE into the node directory");
  }
}

}  // namespace tiercopy::check
