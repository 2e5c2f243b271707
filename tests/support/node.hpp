// A node directory for a test, on the real host or in memory. Names are
// relative to the node directory, with / between directories.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace tiercopy::testing {

// A host path or node-relative name in DOS spelling: / becomes \ and a to
// z upper case.
std::string dosSpelling(const std::string& path);

class Node {
 public:
  virtual ~Node() = default;

  virtual void write(const std::string& name, const std::string& bytes) const = 0;
  // A new file of offset + bytes.size() bytes that holds bytes at offset and
  // zeros before: a hole, where the host has them, so a large users file
  // costs no disk.
  virtual void writeAt(const std::string& name, std::size_t offset, const std::string& bytes) const = 0;
  virtual std::optional<std::string> read(const std::string& name) const = 0;
  virtual bool exists(const std::string& name) const = 0;
  virtual void makeReadOnly(const std::string& name) const = 0;
  virtual void mkdir(const std::string& name) const = 0;
  virtual void remove(const std::string& name) const = 0;
  // The DOS name of the node directory, as the program sees it.
  virtual std::string dosPath() const = 0;
  // File services with the node as the working directory, fresh for a run;
  // valid until the next call.
  virtual platform::Files& files() = 0;
  // Handles the host holds open now, to see that a run closed its own.
  virtual int openHandles() const = 0;

  // The first 29 lines of a PCBOARD.DAT, with the given line 25 and 29.
  void writePcboardDat(const std::string& line25, const std::string& line29) const;
  // A PCBOARD.SYS whose user record number field holds the value.
  void writePcboardSys(std::uint16_t userRecordNumber) const;
  // A users file of records 400 bytes long; levels[i] is record i+1's level.
  void writeUsers(const std::string& name, const std::string& levels) const;
};

}  // namespace tiercopy::testing
