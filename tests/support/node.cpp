/*
 * Builds the PCBoard files of a test node as byte strings and hands each to the virtual write, so
 * every kind of node gets the same bytes.
 */
#include "support/node.hpp"

namespace tiercopy::testing {

std::string dosSpelling(const std::string& path) {
  std::string dos;
  dos.reserve(path.size());
  for (char c : path) {
    if (c == '/') {
      dos += '\\';
    } else {
      dos += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  return dos;
}

void Node::writePcboardDat(const std::string& line25, const std::string& line29) const {
  // The first 29 lines as the host writes them: the version line, the
  // sysop's name, password and switches, 18 sysop levels, four directories.
  std::string dat = "*** PCBoard Version 14.5 data file ***\r\nALICE HARBOUR\r\nLANTERN\r\n-1\r\n0\r\n";
  for (int line = 6; line <= 23; ++line) dat += "110\r\n";
  dat += "C:\\PCB\\HELP\\\r\n" + line25 + "\r\nC:\\PCB\\CHAT\\\r\nC:\\PCB\\TEXT\\\r\nC:\\PCB\\INDEX\\\r\n" +
         line29 + "\r\n";
  write("PCBOARD.DAT", dat);
}

void Node::writePcboardSys(std::uint16_t userRecordNumber) const {
  std::string record(128, ' ');
  // Low byte first: 300 is stored as 44 at offset 23 and 1 at offset 24.
  record[23] = static_cast<char>(userRecordNumber & 0xFF);
  record[24] = static_cast<char>(userRecordNumber >> 8);
  write("PCBOARD.SYS", record);
}

void Node::writeUsers(const std::string& name, const std::string& levels) const {
  std::string users;
  for (char level : levels) {
    std::string record(400, 'u');
    record[107] = level;
    users += record;
  }
  write(name, users);
}

}  // namespace tiercopy::testing
