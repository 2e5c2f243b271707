/*
 * Turns each node-relative name into a full DOS name with dosName() and hands the work to the
 * in-memory file service. Methods that change files can be const because memory_ is mutable.
 */
#include "support/memory_node.hpp"

namespace tiercopy::testing {

// directory_ is declared first, so it already holds the moved text when memory_ reads it.
MemoryNode::MemoryNode(std::string directory) : directory_(std::move(directory)), memory_(directory_) {}

std::string MemoryNode::dosName(const std::string& name) const { return directory_ + "\\" + dosSpelling(name); }

void MemoryNode::writeAt(const std::string& name, std::size_t offset, const std::string& bytes) const {
  // Builds the whole content from offset 0: offset 4 with "AB" gives six bytes, the first four
  // zero.
  write(name, std::string(offset, '\0') + bytes);
}

void MemoryNode::write(const std::string& name, const std::string& bytes) const {
  memory_.writeFile(dosName(name), bytes);
}

std::optional<std::string> MemoryNode::read(const std::string& name) const { return memory_.readFile(dosName(name)); }

bool MemoryNode::exists(const std::string& name) const { return memory_.exists(dosName(name)); }

void MemoryNode::makeReadOnly(const std::string& name) const { memory_.setReadOnly(dosName(name), true); }

void MemoryNode::mkdir(const std::string& name) const { memory_.makeDirectory(dosName(name)); }

void MemoryNode::remove(const std::string& name) const { memory_.removeEntry(dosName(name)); }

}  // namespace tiercopy::testing
