// Serving over the bridge's in-memory host: node directories under a drive
// folder, the DOS side's steps, and bridges started, stopped and killed on a
// script of fake milliseconds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/bridge_log.hpp"
#include "bridge/host/fake/fake_host.hpp"
#include "bridge/serve_loop.hpp"

namespace tiercopy::bridge::testing {

inline const std::string kDrive = "/srv/dos/c";
inline const std::string kProgram = "/usr/bin/tiercopy";
inline const std::string kComplete =
    "Tiercopy for PCBoard 14.5a       [Use in $$LOGON.BAT only]\r\n"
    "Writing new Security file...\r\n"
    "Normal Program Termination...............\r\n";

inline std::string nodePath(int number) { return kDrive + "/PCB/NODE" + std::to_string(number); }

struct Serving {
  fake::FakeHost fake;

  // `nameless`: the host tells that a directory changed, not which entry (Windows).
  explicit Serving(bool nameless = false) { fake.namelessChanges = nameless; }

  // A node directory as the host keeps it.
  void makeNode(const std::string& node) {
    fake.makeDirectory(node);
    fake.writeFile(node + "/PCBOARD.DAT", "*** PCBoard Version 14.5 data file ***\r\n");
  }
  // What TIERCOPY.BAT does: clear the last answer, then ask.
  void ask(const std::string& node) {
    fake.erase(node + "/TIERCOPY.DON");
    fake.erase(node + "/TIERCOPY.OUT");
    fake.writeFile(node + "/TIERCOPY.REQ", "Tiercopy run asked by TIERCOPY.BAT\r\n");
  }
  void askAt(std::int64_t ms, const std::string& node) {
    fake.at(ms, [this, node] { ask(node); });
  }
  void stopAt(std::int64_t ms) {
    fake.at(ms, [this] { fake.stop(); });
  }
  void crashAt(std::int64_t ms) {
    fake.at(ms, [this] { fake.crash(); });
  }
  bool answered(const std::string& node) const {
    return fake.exists(node + "/TIERCOPY.DON") && !fake.exists(node + "/TIERCOPY.REQ") &&
           !fake.exists(node + "/TIERCOPY.RUN");
  }
  std::string output(const std::string& node) const { return fake.content(node + "/TIERCOPY.OUT").value_or("<none>"); }

  // One bridge serving `nodes` until it stops (its status) or is killed (-1).
  int serve(const std::vector<std::string>& nodes, int lookMs = 2000) {
    BridgeLog log(fake.host());
    ServeContext context{fake.host(), log, kProgram, {{"TIERCOPY_DRIVE_C", kDrive}}, false};
    try {
      return serveNodes(nodes, context, lookMs);
    } catch (const fake::Crash&) {
      fake.restart();
      return -1;
    }
  }
};

}  // namespace tiercopy::bridge::testing
