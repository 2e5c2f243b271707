// A temporary node directory under /tmp with a short name, so that it has a
// DOS form, removed with everything in it at the end of the test.
#pragma once

#include <optional>
#include <string>

namespace tiercopy::testing {

class NodeDir {
 public:
  NodeDir();
  ~NodeDir();
  NodeDir(const NodeDir&) = delete;
  NodeDir& operator=(const NodeDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The DOS name of the directory, as the program sees it ("C:\TMP\TC1A2B3C").
  std::string dosPath() const;

  void write(const std::string& name, const std::string& bytes) const;
  std::optional<std::string> read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void makeReadOnly(const std::string& name) const;
  void mkdir(const std::string& name) const;

  // A PCBOARD.DAT of 29 lines with the given line 25 and 29.
  void writePcboardDat(const std::string& line25, const std::string& line29) const;
  // A PCBOARD.SYS whose user record number field holds the value.
  void writePcboardSys(std::uint16_t userRecordNumber) const;
  // A users file of records 400 bytes long; levels[i] is record i+1's level.
  void writeUsers(const std::string& name, const std::string& levels) const;

 private:
  std::string path_;
};

std::string readHostFile(const std::string& path);
void writeHostFile(const std::string& path, const std::string& bytes);

}  // namespace tiercopy::testing
