// Several nodes run the real program at the same moment over one shared users
// file, each with its own security directory, while another process locks and
// unlocks callers' records as a host updating them would. Every run must be
// complete or end with 70, and every node's security directory must hold
// exactly what its own last run says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/example_node.hpp"
#include "support/node_dir.hpp"
#include "posix/other_process.hpp"

using namespace tiercopy::testing;

namespace {

constexpr int kNodes = 8;
constexpr int kRounds = 40;
// The levels sit on and just past the limits 10, 20 and 50 of the configuration, and 255 tries a
// level above its last limit, 110.
const std::vector<int> kLevels{0, 5, 10, 11, 20, 21, 50, 51, 110, 255, 20, 10};  // record i+1
const std::vector<std::string> kTemplates{"VISITOR.TXT", "MEMBER.TXT", "SUPPORT.TXT", "SYSOP.TXT"};

// Restates the limits in the TIERCOPY.CFG that SetUp writes, so the two must change together. A
// level of 20 still gives MEMBER.TXT and 21 gives SUPPORT.TXT; 255 lies above the last limit and
// still expects SYSOP.TXT.
std::string templateFor(int level) {
  return level <= 10 ? "VISITOR.TXT" : level <= 20 ? "MEMBER.TXT" : level <= 50 ? "SUPPORT.TXT" : "SYSOP.TXT";
}

std::string nodeName(int node) { return "NODE" + std::to_string(node); }

// Locks one record after another in a separate process, as another node's
// host updating its caller would, until it is stopped.
class RecordLocker {
 public:
  RecordLocker(const std::string& users, int records, unsigned seed) {
    child_ = ::fork();
    if (child_ == 0) {
      int fd = ::open(users.c_str(), O_RDWR);
      std::mt19937 random(seed);
      while (fd >= 0) {
        struct flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // The draw counts records from 0, so a draw of 2 locks bytes 800 to 1199, which is record
        // 3 to a node. F_SETLKW waits while a LockHolder has that range instead of failing.
        lock.l_start = static_cast<off_t>(random() % records) * 400;
        lock.l_len = 400;
        ::fcntl(fd, F_SETLKW, &lock);
        ::usleep(200 + random() % 300);
        lock.l_type = F_UNLCK;
        ::fcntl(fd, F_SETLK, &lock);
        ::usleep(random() % 200);
      }
      ::_exit(1);
    }
  }
  // The kernel drops a classic lock when its process ends, so killing and then reaping the child
  // guarantees that no lock of its own is left when the test goes on.
  ~RecordLocker() {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  RecordLocker(const RecordLocker&) = delete;
  RecordLocker& operator=(const RecordLocker&) = delete;

 private:
  pid_t child_ = -1;
};

// The real program started in a node directory, without a terminal, its
// console output going to a file.
pid_t startBinary(const std::string& directory, const std::string& drive, const std::string& output) {
  pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    // Both files are opened before the change of directory, so a relative output path still counts
    // from the test's own directory. Exit codes 126 and 127 tell a failed set-up from a failed
    // exec.
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::setenv("TIERCOPY_DRIVE_C", drive.c_str(), 1);
    ::execl(TIERCOPY_BINARY, TIERCOPY_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

std::vector<std::string> listDirectory(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class MultiNode : public ::testing::Test {
 protected:
  void SetUp() override {
    drive = root.file("C");
    std::string levels;
    for (int level : kLevels) levels += static_cast<char>(level);
    root.mkdir("C");
    root.mkdir("C/PCB");
    root.mkdir("C/PCB/MAIN");
    root.writeUsers("C/PCB/MAIN/USERS", levels);
    users = *root.read("C/PCB/MAIN/USERS");
    for (int node = 1; node <= kNodes; ++node) {
      const std::string dir = "C/PCB/" + nodeName(node);
      root.mkdir(dir);
      root.mkdir(dir + "/SEC");
      std::string dat;
      for (int line = 1; line <= 29; ++line) {
        dat += line == 25   ? "C:\\PCB\\" + nodeName(node) + "\\SEC\\"
               : line == 29 ? std::string("C:\\PCB\\MAIN\\USERS")
                            : "line " + std::to_string(line) + " of node " + std::to_string(node);
        dat += "\r\n";
      }
      root.write(dir + "/PCBOARD.DAT", dat);
      root.write(dir + "/TIERCOPY.CFG",
                 "4\r\n\"VISITOR.TXT\",10\r\n\"MEMBER.TXT\",20\r\n\"SUPPORT.TXT\",50\r\n\"SYSOP.TXT\",110\r\n");
      for (const auto& name : kTemplates) root.write(dir + "/SEC/" + name, exampleTemplate(name));
    }
  }

  void setCaller(int node, int record) const {
    std::string sys(128, ' ');
    // The record number is stored low byte first: 12 becomes the bytes 12 and 0, and 300 would
    // become 44 and 1.
    sys[23] = static_cast<char>(record & 0xFF);
    sys[24] = static_cast<char>(record >> 8);
    root.write("C/PCB/" + nodeName(node) + "/PCBOARD.SYS", sys);
  }

  // Runs every node at once; returns each node's console output.
  std::vector<std::string> runAllAtOnce() const {
    std::vector<pid_t> children;
    // All nodes are started before the first wait; waiting inside this loop would run them one
    // after another and they would never overlap.
    for (int node = 1; node <= kNodes; ++node) {
      children.push_back(startBinary(root.file("C/PCB/" + nodeName(node)), drive,
                                     root.file("OUT" + std::to_string(node))));
    }
    std::vector<std::string> outputs;
    for (int node = 1; node <= kNodes; ++node) {
      int status = 0;
      ::waitpid(children[static_cast<std::size_t>(node - 1)], &status, 0);
      // A run stopped by a lock must exit with 0 too, so the test tells the two outcomes apart by
      // the console output.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << nodeName(node);
      outputs.push_back(*root.read("OUT" + std::to_string(node)));
    }
    return outputs;
  }

  NodeDir root;
  std::string drive;
  std::string users;
};

const std::string kComplete = std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n";
// There is no writing line here: a locked record must stop the run before it announces the new
// security file.
const std::string kLocked = std::string(kBanner) +
                            "\r\nAn error has occurred, please notify the author:\r\n\r\n\r\nError # 70 \r\n\r\n\r\n\r\n";

TEST_F(MultiNode, RunsAtOnceOverASharedUsersFileAreCompleteOrEndWith70) {
  std::mt19937 random(20261222);
  std::vector<std::string> previous(kNodes + 1);  // the name each node's OLDFILE.$$$ holds
  std::vector<std::size_t> logged(kNodes + 1, 0);
  int complete = 0;
  int locked = 0;
  {
    RecordLocker locker(root.file("C/PCB/MAIN/USERS"), static_cast<int>(kLevels.size()), 7);
    for (int round = 0; round < kRounds; ++round) {
      std::vector<int> records(kNodes + 1);
      for (int node = 1; node <= kNodes; ++node) {
        records[static_cast<std::size_t>(node)] = 1 + static_cast<int>(random() % kLevels.size());
        setCaller(node, records[static_cast<std::size_t>(node)]);
      }
      // One caller's record is held locked for the whole round, so that the
      // lock is met at least there.
      const int heldNode = 1 + round % kNodes;
      const int heldRecord = records[static_cast<std::size_t>(heldNode)];
      // The constructor returns once the lock is held, so it is in place before any node starts.
      // Another node that drew the same record must fail as well.
      LockHolder held(root.file("C/PCB/MAIN/USERS"), static_cast<off_t>(heldRecord - 1) * 400, 400, true);

      const auto outputs = runAllAtOnce();
      for (int node = 1; node <= kNodes; ++node) {
        const auto index = static_cast<std::size_t>(node);
        const std::string dir = "C/PCB/" + nodeName(node);
        const std::string& output = outputs[index - 1];
        const int level = kLevels[static_cast<std::size_t>(records[index] - 1)];
        // The templates must be there after either outcome. A failed run adds nothing to them,
        // even if an earlier round left a level file, because that file is deleted before the run
        // meets the lock.
        std::vector<std::string> expected = kTemplates;
        SCOPED_TRACE(nodeName(node) + ", round " + std::to_string(round) + ", level " + std::to_string(level));
        if (output == kComplete) {
          ++complete;
          EXPECT_NE(node, heldNode) << "a run completed over a locked record";
          expected.push_back(std::to_string(level));
          previous[index] = "C:\\PCB\\" + nodeName(node) + "\\SEC\\" + std::to_string(level);
          EXPECT_EQ(root.read(dir + "/SEC/" + std::to_string(level)), exampleTemplate(templateFor(level)));
        } else {
          ++locked;
          EXPECT_EQ(output, kLocked);
          ++logged[index];
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listDirectory(root.file(dir + "/SEC")), expected) << "the previous file is deleted, the new one kept";
        // A failed run keeps the name from the last complete one although that file is gone by
        // then. Before a node's first complete run, the file must exist and be empty.
        EXPECT_EQ(root.read(dir + "/OLDFILE.$$$"), previous[index].empty() ? "" : previous[index] + "\r\n");
        const auto log = root.read(dir + "/TIERCOPY.ERR");
        // The 138 bytes are 61 ahead of the error line, 13 for that line and 64 for the row of
        // stars, line ends included, so three failures give 414.
        EXPECT_EQ(log ? log->size() : 0u, logged[index] * 138u) << "one entry per failed run";
      }
    }
  }
  EXPECT_EQ(root.read("C/PCB/MAIN/USERS"), users) << "the users file is only read";
  // The held node alone accounts for 40 failures, and the random locker may add more. The next
  // check wants over 160 of the 320 runs complete, so that locking does not swamp the test.
  EXPECT_GE(locked, kRounds);
  EXPECT_GT(complete, kRounds * kNodes / 2);
  std::printf("%d runs of %d nodes at once: %d complete, %d ended with 70\n", kRounds, kNodes, complete, locked);
}

}  // namespace
