#include "support/node_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tiercopy::testing {

namespace fs = std::filesystem;

std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

NodeDir::NodeDir() {
  char pattern[] = "/tmp/tcXXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = fs::canonical(pattern).string();
}

NodeDir::~NodeDir() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string NodeDir::dosPath() const {
  std::string dos = "C:";
  for (char c : path_) {
    if (c == '/') {
      dos += '\\';
    } else {
      dos += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  return dos;
}

void NodeDir::write(const std::string& name, const std::string& bytes) const {
  writeHostFile(file(name), bytes);
}

std::optional<std::string> NodeDir::read(const std::string& name) const {
  if (!exists(name)) return std::nullopt;
  return readHostFile(file(name));
}

bool NodeDir::exists(const std::string& name) const {
  struct stat info{};
  return ::lstat(file(name).c_str(), &info) == 0;
}

void NodeDir::makeReadOnly(const std::string& name) const {
  ::chmod(file(name).c_str(), 0444);
}

void NodeDir::mkdir(const std::string& name) const { fs::create_directories(file(name)); }

void NodeDir::writePcboardDat(const std::string& line25, const std::string& line29) const {
  std::string dat;
  for (int line = 1; line <= 29; ++line) {
    if (line == 25) {
      dat += line25;
    } else if (line == 29) {
      dat += line29;
    } else {
      dat += "line " + std::to_string(line) + ", \"quoted\", 1,2,3";
    }
    dat += "\r\n";
  }
  write("PCBOARD.DAT", dat);
}

void NodeDir::writePcboardSys(std::uint16_t userRecordNumber) const {
  std::string record(128, ' ');
  record[23] = static_cast<char>(userRecordNumber & 0xFF);
  record[24] = static_cast<char>(userRecordNumber >> 8);
  write("PCBOARD.SYS", record);
}

void NodeDir::writeUsers(const std::string& name, const std::string& levels) const {
  std::string users;
  for (char level : levels) {
    std::string record(400, 'u');
    record[107] = level;
    users += record;
  }
  write(name, users);
}

}  // namespace tiercopy::testing
