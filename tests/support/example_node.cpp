/*
 * Fills a node directory through the Node interface alone, so any implementation of it can hold
 * the same example.
 */
#include "support/example_node.hpp"

namespace tiercopy::testing {

std::string exampleTemplate(const std::string& name) {
  return "; template " + name + "\r\nDOWNLOADS 10\r\nMINUTES 60\r\n";
}

void buildExampleNode(const Node& dir, std::uint16_t callerRecord) {
  dir.writePcboardDat("SEC\\", "USERS");
  dir.writePcboardSys(callerRecord);
  // The brace list keeps the final zero as a fifth byte, where a C string would end. That level,
  // 0, lies below 10, the lowest level in TIERCOPY.CFG.
  dir.writeUsers("USERS", std::string{char(110), char(20), char(10), char(50), char(0)});
  dir.mkdir("SEC");
  for (const char* name : {"VISITOR.TXT", "MEMBER.TXT", "SUPPORT.TXT", "SYSOP.TXT"}) {
    dir.write(std::string("SEC/") + name, exampleTemplate(name));
  }
  dir.write("TIERCOPY.CFG",
            "4\r\n\"VISITOR.TXT\",10\r\n\"MEMBER.TXT\",20\r\n\"SUPPORT.TXT\",50\r\n\"SYSOP.TXT\",110\r\n");
}

std::string logEntry(int number, const std::string& date, const std::string& time) {
  return "An Error occurred on " + date + " at " + time + " In TIERCOPY.EXE\r\nError # " +
         std::to_string(number) + " \r\n" + std::string(62, '*') + "\r\n";
}

}  // namespace tiercopy::testing
