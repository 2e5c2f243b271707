// A complete node directory: PCBOARD.DAT naming SEC\ and USERS, a
// PCBOARD.SYS, a users file, templates in SEC and a TIERCOPY.CFG.
#pragma once

#include <string>

#include "support/node.hpp"

namespace tiercopy::testing {

inline constexpr char kBanner[] = "Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]";
inline constexpr char kWriting[] = "Writing new Security file...";
inline constexpr char kTermination[] = "Normal Program Termination...............";

// Callers by record: 1 level 110, 2 level 20, 3 level 10, 4 level 50, 5 level 0.
void buildExampleNode(const Node& dir, std::uint16_t callerRecord = 2);

// The template each level of the example configuration gets.
std::string exampleTemplate(const std::string& name);

// The log entry the trap writes for an error number at a time of day.
std::string logEntry(int number, const std::string& date = "03-07-1994",
                     const std::string& time = "14:05:09");

}  // namespace tiercopy::testing
