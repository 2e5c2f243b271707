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

void Node::writePcboardSys(std::uint16_t userRecordNumber) const {
  std::string record(128, ' ');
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
