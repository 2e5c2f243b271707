// The broken nodes a sysop makes: each one the example node with one
// mistake, the place the check must name, and the error a run ends with.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/node_dir.hpp"

namespace tiercopy::testing {

// The first finding's fix, as the check words it and as a sysop applies it.
struct Mend {
  // Words the fix holds, with the node's paths filled in.
  std::function<std::string(const NodeDir&)> says;
  // What the sysop does; when empty, what the fix says is a command, run as
  // written in the node directory.
  std::function<void(const NodeDir&)> apply;
  // The environment the node is run in from then on, when the fix is a variable.
  std::map<std::string, std::string> env;
  // The fix is to close the program that holds a file: the holder ends.
  bool endsHolder = false;
  explicit operator bool() const { return static_cast<bool>(says); }
};

struct BrokenNode {
  BrokenNode(std::string n, std::function<void(const NodeDir&)> b, std::string w, int e,
             std::map<std::string, std::string> environment = {}, std::string in = {})
      : name(std::move(n)),
        build(std::move(b)),
        where(std::move(w)),
        runError(e),
        env(std::move(environment)),
        nodeDirectory(std::move(in)) {}

  std::string name;
  std::function<void(const NodeDir&)> build;  // run on a fresh example node
  std::string where;                          // the file (and line) the check names
  int runError = 0;                           // what a run ends with; 0 when it does not fail
  std::map<std::string, std::string> env;     // beyond the test's own; "@/x" is x below the fixture's directory
  std::string nodeDirectory;                  // below the fixture's directory, when the node is not the directory itself
  std::string cause;                          // words the first finding's what holds
  Mend mend;                                  // after it, a run completes and the check finds nothing
  // A second process that holds a file of the built node while it lives.
  std::function<std::shared_ptr<void>(const NodeDir&)> holder;
  // The user who runs the node, when not the test's own: the check judges
  // for them (--user), and the run is theirs (the test needs root).
  std::string user;
  int userId = -1;

  BrokenNode because(std::string words) && {
    cause = std::move(words);
    return std::move(*this);
  }
  BrokenNode mendedBy(std::function<std::string(const NodeDir&)> says,
                      std::function<void(const NodeDir&)> apply = {}) && {
    mend = {std::move(says), std::move(apply), {}};
    return std::move(*this);
  }
  // The node is run by this user, whom the check is told of.
  BrokenNode runBy(std::string who, int id) && {
    user = std::move(who);
    userId = id;
    return std::move(*this);
  }
  // Another program holds a file of the node while the check and the run look at it.
  BrokenNode heldBy(std::function<std::shared_ptr<void>(const NodeDir&)> start) && {
    holder = std::move(start);
    return std::move(*this);
  }
  // The fix closes that program.
  BrokenNode mendedByClosingTheHolder(std::function<std::string(const NodeDir&)> says) && {
    mend = {std::move(says), {}, {}, true};
    return std::move(*this);
  }
  // The fix sets a variable: from then on the node runs with it.
  BrokenNode mendedByVariable(std::function<std::string(const NodeDir&)> says,
                              std::map<std::string, std::string> variables) && {
    mend = {std::move(says), {}, std::move(variables)};
    return std::move(*this);
  }
};

// Every case this host's tests make: the ones any host can make, and the
// host's own (pipes and links on POSIX).
const std::vector<BrokenNode>& brokenNodes();
std::vector<BrokenNode> neutralBrokenNodes();
std::vector<BrokenNode> hostBrokenNodes();  // in the host folder of the tests

// Two nodes side by side, NODE1 and NODE2, with one security directory; the
// check and the run in NODE1, named as given.
BrokenNode nodesSharingASecurityDirectory(std::string name, std::string nodeDirectory);

// A file in directories that may not be there yet.
void putFile(const NodeDir& dir, const std::string& name, const std::string& bytes);
// The example node moved into a directory below the fixture's own.
void moveNodeInto(const NodeDir& dir, const std::string& below);

// The example node with the one mistake made; what it gives back keeps the
// node's holder, if it has one, holding until it is let go.
[[nodiscard]] std::shared_ptr<void> buildBrokenNode(const NodeDir& dir, const BrokenNode& node);

// Where the check and the run are started.
std::string nodePath(const NodeDir& dir, const BrokenNode& node);
// The check's arguments for the node: those given, and the user who runs it.
std::vector<std::string> checkArguments(const BrokenNode& node, std::vector<std::string> given = {});
// Whether this test process can make the node (one run by another user needs root).
bool canMake(const BrokenNode& node);  // in the host folder of the tests

void PrintTo(const BrokenNode& node, std::ostream* out);

// A file of the node as the check names it on this host.
std::string hostPathOf(const NodeDir& dir, const std::string& name);
// Runs a command as a sysop types it, in the directory; its exit status.
int runCommand(const std::string& directory, const std::string& command);

// The case's name as a test name: letters, digits and underscores.
std::string testNameOf(const BrokenNode& node);

// The test environment for both programs: no drive variables of its own.
std::map<std::string, std::string> nodeEnvironment(const BrokenNode* node = nullptr, const NodeDir* dir = nullptr);
// What the case adds to it, for the program.
std::map<std::string, std::string> runEnvironment(const NodeDir& dir, const BrokenNode& node);

}  // namespace tiercopy::testing
