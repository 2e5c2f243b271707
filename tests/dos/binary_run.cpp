// runBinary for TIERCOPY.EXE: the directory is mounted in a headless DOSBox
// (scripts/dosbox.sh) and the program runs there with its output redirected
// to a file. The drives of TIERCOPY_DRIVE_<letter> variables are mounted as
// those drives, the way the variables map them on the other hosts; with none
// the directory itself is drive C:.
#include "support/binary_run.hpp"

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tiercopy::testing {

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The DOS path of a host directory below a mounted root: its components as
// they stand, upper-cased, as DOSBox shows short names.
std::string dosBelow(char drive, const std::string& root, const std::string& directory) {
  std::string path = std::string(1, drive) + ":";
  std::string rest = directory.substr(root.size());
  if (rest.empty()) return path + "\\";
  for (char c : rest) path += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return path;
}

}  // namespace

BinaryRun runBinary(const std::string& directory, const std::map<std::string, std::string>& env, int fileLimit,
                    std::size_t memoryLimit, int userId) {
  if (fileLimit != 0 || memoryLimit != 0) throw std::logic_error("no file or memory limit on DOS");
  if (userId != -1) throw std::logic_error("no run as another user on DOS");
  std::vector<std::pair<char, std::string>> drives;
  for (const auto& [name, value] : env) {
    const std::string prefix = "TIERCOPY_DRIVE_";
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) {
      throw std::logic_error("DOS takes no environment variable here: " + name);
    }
    drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(name.back()))),
                        fs::canonical(value).generic_string());
  }
  if (drives.empty()) drives.emplace_back('C', directory);

  // The deepest root that holds the directory is its drive.
  const std::pair<char, std::string>* holder = nullptr;
  for (const auto& drive : drives) {
    const std::string& root = drive.second;
    const bool holds = directory == root || directory.compare(0, root.size() + 1, root + "/") == 0;
    if (holds && (holder == nullptr || root.size() > holder->second.size())) holder = &drive;
  }
  if (holder == nullptr) throw std::logic_error("on DOS the node directory lies on a drive");

  const fs::path out = fs::path(directory).parent_path() / (fs::path(directory).filename().string() + ".dosbox");
  std::string command = "bash " + quoted(TIERCOPY_SOURCE_DIR "/scripts/dosbox.sh") + " -o " + quoted(out.string()) +
                        " -p " + quoted(TIERCOPY_DOS_EXE);
  for (const auto& [letter, root] : drives) command += " -m " + quoted(std::string(1, letter) + "=" + root);
  command += " -w " + quoted(dosBelow(holder->first, holder->second, directory));
  command += " -- " + quoted("TIERCOPY > Y:\\OUT.TXT") + " " + quoted("IF ERRORLEVEL 1 ECHO 1> Y:\\STATUS.TXT");
  command += " </dev/null >/dev/null 2>&1";

  BinaryRun run;
  const int status = std::system(command.c_str());
  if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    run.output = readAll(out / "OUT.TXT");
    // The batch makes the file whatever the status; the line is in it only for one.
    run.status = readAll(out / "STATUS.TXT").empty() ? 0 : 1;
  }
  std::error_code ignored;
  fs::remove_all(out, ignored);
  return run;
}

}  // namespace tiercopy::testing
