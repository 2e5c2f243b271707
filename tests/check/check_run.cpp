#include "check/check_run.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <stdexcept>

#include "support/node_dir.hpp"

namespace tiercopy::testing {

namespace fs = std::filesystem;

namespace {

std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

CheckRun runCheck(const std::string& directory, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& env) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1], null}) {
      if (fd > STDERR_FILENO) ::close(fd);
    }
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : env) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    std::vector<const char*> argv{TIERCOPY_CHECK_BINARY};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    ::execv(TIERCOPY_CHECK_BINARY, const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  CheckRun run;
  // The report is small; errors are read after it.
  run.output = drain(out[0]);
  run.errors = drain(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

Snapshot snapshot(const std::string& directory) {
  Snapshot result;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    EntryState state;
    state.directory = S_ISDIR(info.st_mode);
    state.mode = info.st_mode & 07777;
    state.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec;
    if (S_ISREG(info.st_mode)) state.bytes = readHostFile(entry.path().string());
    result[entry.path().string()] = state;
  }
  return result;
}

Difference difference(const std::string&, const Snapshot& before, const Snapshot& after) {
  Difference found;
  for (const auto& [path, state] : before) {
    auto now = after.find(path);
    if (now == after.end()) {
      found.deleted.push_back(path);
    } else if (!state.directory && (now->second.bytes != state.bytes || now->second.modifiedNs != state.modifiedNs)) {
      found.written.push_back(path);
    }
  }
  for (const auto& [path, state] : after) {
    if (before.count(path) == 0) found.created.push_back(path);
  }
  return found;
}

std::string jsonRun(const std::string& json) {
  auto start = json.find("\"run\": {");
  if (start == std::string::npos) return "";
  return json.substr(start, json.find('}', start) - start + 1);
}

std::optional<std::string> jsonNumber(const std::string& json, const std::string& key) {
  std::smatch match;
  if (!std::regex_search(json, match, std::regex("\"" + key + "\": (-?[0-9]+|null)"))) return std::nullopt;
  return match[1].str();
}

std::vector<std::string> jsonList(const std::string& json, const std::string& key) {
  std::smatch match;
  std::vector<std::string> items;
  if (!std::regex_search(json, match, std::regex("\"" + key + "\": \\[([^\\]]*)\\]"))) return items;
  const std::string inside = match[1].str();
  std::regex item("\"((?:[^\"\\\\]|\\\\.)*)\"");
  for (auto it = std::sregex_iterator(inside.begin(), inside.end(), item); it != std::sregex_iterator(); ++it) {
    items.push_back(std::regex_replace((*it)[1].str(), std::regex("\\\\(.)"), "$1"));
  }
  return items;
}

}  // namespace tiercopy::testing
