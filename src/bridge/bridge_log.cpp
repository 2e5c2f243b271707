/*
 * Puts the local time and a directory before each text and sends the line to the host's log.
 */
#include "bridge/bridge_log.hpp"

namespace tiercopy::bridge {

void BridgeLog::node(std::string_view directory, std::string_view text) {
  std::string line = host_.clock.localTimeText();
  line += ' ';
  line += directory;
  line += ": ";
  line += text;
  host_.log.line(line);
}

void BridgeLog::note(std::string_view text) { node("tiercopy-bridge", text); }

}  // namespace tiercopy::bridge
