/*
 * Keeps a scratch directory on the real disk for one process: the first call that needs its path
 * makes the directory, and the calls that write, read, look for or clear files all go through that
 * path.
 */
#include "fuzz_support.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tiercopy::fuzz {

namespace fs = std::filesystem;

const std::string& scratchDirectory() {
  static const std::string path = [] {
    std::string made = "/tmp/tf" + std::to_string(::getpid() % 1000000);
    fs::create_directories(made);
    return made;
  }();
  return path;
}

void clearScratch() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(scratchDirectory(), ignored)) {
    // A directory its owner may not write or enter could not be emptied, so the owner's rights are
    // added first.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(entry.path(), ignored);
  }
}

void writeScratchFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(scratchDirectory() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readScratchFile(const std::string& name) {
  // A missing file reads as an empty string, just as an empty file does.
  std::ifstream in(scratchDirectory() + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool scratchFileExists(const std::string& name) { return fs::exists(scratchDirectory() + "/" + name); }

}  // namespace tiercopy::fuzz
