// A node directory in memory, C:\NODE on an in-memory drive C:, for the
// in-process tests where the disk adds nothing.
#pragma once

#include "platform/memory/memory_files.hpp"
#include "support/node.hpp"

namespace tiercopy::testing {

class MemoryNode : public Node {
 public:
  explicit MemoryNode(std::string directory = "C:\\NODE");

  void write(const std::string& name, const std::string& bytes) const override;
  void writeAt(const std::string& name, std::size_t offset, const std::string& bytes) const override;
  std::optional<std::string> read(const std::string& name) const override;
  bool exists(const std::string& name) const override;
  void makeReadOnly(const std::string& name) const override;
  void mkdir(const std::string& name) const override;
  void remove(const std::string& name) const override;
  std::string dosPath() const override { return directory_; }
  platform::Files& files() override { return memory_; }
  int openHandles() const override { return static_cast<int>(memory_.openHandles()); }

  // The DOS name of a node-relative name.
  std::string dosName(const std::string& name) const;
  platform::memory::MemoryFiles& memory() const { return memory_; }

 private:
  std::string directory_;
  mutable platform::memory::MemoryFiles memory_;
};

}  // namespace tiercopy::testing
