/*
 * Keeps a node as a real directory that lives as long as its object: the constructor makes it and
 * stores its canonical path, the file methods resolve names under that path, and the destructor
 * deletes the tree. Each call of files() replaces the owned service object, so a reference from an
 * earlier call dangles. Writing throws when the stream fails, whereas exists, remove and the
 * cleanup drop their errors.
 */
#include "support/node_dir.hpp"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/host_files.hpp"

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
  static std::mt19937 random{std::random_device{}()};
  const fs::path base = fs::exists("/tmp") ? fs::path("/tmp") : fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "tc" + std::to_string(random() % 1000000);
    fs::path candidate = base / name;
    // For a directory that already exists create_directory returns false, so a name already taken
    // leads to another draw and never to a shared directory.
    if (fs::create_directory(candidate)) {
      path_ = fs::canonical(candidate).generic_string();
      return;
    }
  }
  throw std::runtime_error("cannot make a node directory");
}

NodeDir::~NodeDir() {
  files_.reset();
  std::error_code ignored;
  // Permissions come back before the deletion, because Windows refuses to delete a read-only file
  // and POSIX refuses to remove entries from a read-only directory.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string NodeDir::dosPath() const {
  // On a host with drive letters the path names its own drive.
  const bool hasDrive = path_.size() > 1 && path_[1] == ':';
  return (hasDrive ? "" : "C:") + dosSpelling(path_);
}

void NodeDir::write(const std::string& name, const std::string& bytes) const { writeHostFile(file(name), bytes); }

void NodeDir::writeAt(const std::string& name, std::size_t offset, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  // The seek goes past the end of the truncated file, and the host fills the gap with zeros once
  // bytes are written there.
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file(name));
}

std::optional<std::string> NodeDir::read(const std::string& name) const {
  if (!exists(name)) return std::nullopt;
  return readHostFile(file(name));
}

bool NodeDir::exists(const std::string& name) const {
  std::error_code ignored;
  // A link is not followed, so one whose target is missing still counts as existing.
  return fs::exists(fs::symlink_status(file(name), ignored));
}

void NodeDir::makeReadOnly(const std::string& name) const {
  fs::permissions(file(name), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

void NodeDir::mkdir(const std::string& name) const { fs::create_directories(file(name)); }

void NodeDir::remove(const std::string& name) const {
  std::error_code ignored;
  fs::remove(file(name), ignored);
}

platform::Files& NodeDir::files() {
  files_ = makeHostFiles({}, path_);
  return *files_;
}

int NodeDir::openHandles() const { return openHostHandles(); }

}  // namespace tiercopy::testing
