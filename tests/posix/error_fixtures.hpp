// The damaged nodes of the documentation's error table, one or more for
// every number it lists: shared by the table's own test and by the check's,
// which predicts each of them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "posix/other_process.hpp"
#include "support/node_dir.hpp"

namespace tiercopy::testing {

// A tmpfs mounted on a directory of the node for as long as it lives.
class Mount {
 public:
  Mount(const std::string& path, const std::string& options);
  ~Mount();
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool mounted() const { return mounted_; }
  bool makeReadOnly() const;

 private:
  std::string path_;
  bool mounted_ = false;
};

// Takes this process into a directory and deletes it there, as a node
// directory deleted under the host; the run inherits it as its working
// directory. Comes back at the end.
class InDeletedDirectory {
 public:
  explicit InDeletedDirectory(const std::string& path);
  ~InDeletedDirectory();
  InDeletedDirectory(const InDeletedDirectory&) = delete;
  InDeletedDirectory& operator=(const InDeletedDirectory&) = delete;

 private:
  std::filesystem::path back_;
};

// What a fixture leaves alive while the program runs (a lock, a mount).
struct Held {
  std::vector<std::unique_ptr<LockHolder>> locks;
  std::vector<std::unique_ptr<Mount>> mounts;
  std::unique_ptr<InDeletedDirectory> deleted;
  bool skipped = false;
};

struct Fixture {
  int number;
  const char* what;
  bool writing;  // the run fails after "Writing new Security file..."
  std::function<void(NodeDir&, Held&, std::map<std::string, std::string>&, std::string&)> make;
  // No drive holds the node directory, so the log cannot be written either:
  // the fatal report follows the trap's lines.
  bool unlogged = false;
};

using Env = std::map<std::string, std::string>;

// The caller is record 2, level 20, who gets MEMBER.TXT as SEC\20.
const std::vector<Fixture>& errorFixtures();

// A fixture made on a fresh example node, with what it holds alive, the
// environment of the run and the directory to run in.
struct MadeFixture {
  explicit MadeFixture(const Fixture& fixture);
  NodeDir dir;
  Held held;  // released before the node directory goes
  Env env;
  std::string where;
};

// "E53_no_PCBOARD_DAT": the number and what, as a test name.
std::string fixtureTestName(std::size_t index);

}  // namespace tiercopy::testing
