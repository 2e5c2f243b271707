// A temporary node directory on the real host with a short name, so that it
// has a DOS form, removed with everything in it at the end of the test.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "support/node.hpp"

namespace tiercopy::testing {

class NodeDir : public Node {
 public:
  NodeDir();
  ~NodeDir() override;
  NodeDir(const NodeDir&) = delete;
  NodeDir& operator=(const NodeDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const override;
  void writeAt(const std::string& name, std::size_t offset, const std::string& bytes) const override;
  std::optional<std::string> read(const std::string& name) const override;
  bool exists(const std::string& name) const override;
  void makeReadOnly(const std::string& name) const override;
  void mkdir(const std::string& name) const override;
  void remove(const std::string& name) const override;
  // "C:\TMP\TC1A2B3C" when the directory is /tmp/tc1a2b3c.
  std::string dosPath() const override;
  platform::Files& files() override;
  int openHandles() const override;

 private:
  std::string path_;
  std::unique_ptr<platform::Files> files_;
};

std::string readHostFile(const std::string& path);
void writeHostFile(const std::string& path, const std::string& bytes);

}  // namespace tiercopy::testing
