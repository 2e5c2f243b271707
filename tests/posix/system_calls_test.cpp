// The system calls of a steady run of the real program, counted with strace
// from its first call of its own (ignoring the break signal) to its exit, so
// that the C library's start-up does not count. A change that adds calls
// fails here. Counts are deterministic: this is no timed test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/example_node.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

// A steady run of the node below: PCBOARD.DAT and the configuration read
// once, by the clean-up that keeps from deleting the node's own files, for
// the stages after it too; the previous security file deleted, the
// configuration made sure of, PCBOARD.SYS and the users file read, the
// template copied and the previous file's record written, output redirected
// and no controlling terminal. Lower this when a change saves calls; never
// raise it.
constexpr int kSteadyRunCalls = 93;
// A directory level above the node whose host name is not its DOS form is
// listed once: open, two reads of its entries, close.
constexpr int kCallsPerListedLevel = 4;

struct Trace {
  int calls = 0;  // from the program's first own call to its exit, both included
  std::string listing;
  std::string output;
};

// Runs the program under strace in a directory, as the benchmark does:
// standard input from /dev/null, output to a file, a session of its own.
Trace traceRun(const std::string& directory, const std::string& scratch) {
  const std::string traceFile = scratch + "/strace.out";
  const std::string outputFile = scratch + "/output";
  pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::close(in);
    ::close(out);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    for (char letter = 'A'; letter <= 'Z'; ++letter) ::unsetenv((std::string("TIERCOPY_DRIVE_") + letter).c_str());
    ::execlp("strace", "strace", "-f", "-qq", "-o", traceFile.c_str(), TIERCOPY_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Trace trace;
  trace.output = readHostFile(outputFile);
  std::ifstream in(traceFile);
  bool started = false;
  int listingReads = 0;
  for (std::string line; std::getline(in, line);) {
    if (!started && line.find("rt_sigaction(SIGINT") == std::string::npos) continue;
    started = true;
    if (line.find("+++") != std::string::npos || line.find("---") != std::string::npos) continue;
    trace.listing += line + "\n";
    // A directory is read until a read gives nothing; how many reads that
    // takes depends on what else it holds (such as /tmp), so a listing
    // counts as two: entries, and the end.
    const bool listingRead = line.find("getdents64(") != std::string::npos;
    listingReads = listingRead ? listingReads + 1 : 0;
    if (listingRead && listingReads > 1 && line.find(") = 0") == std::string::npos) continue;
    ++trace.calls;
  }
  return trace;
}

// Installed, and allowed to trace here (a container may forbid it).
bool haveStrace() { return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0; }

// The example node with a template of some 5 KB for its caller, run once so
// that the previous security file is there.
void buildSteadyNode(const NodeDir& dir, const std::string& node) {
  NodeDir example;
  buildExampleNode(example);
  std::string line = "A line of the member template, as a sysop might write it, in CR LF.\r\n";
  std::string member;
  while (member.size() + line.size() <= 5000) member += line;
  example.write("SEC/MEMBER.TXT", member);
  dir.mkdir(node);
  std::filesystem::copy(example.path(), dir.file(node), std::filesystem::copy_options::recursive);
  traceRun(dir.file(node), dir.path());
}

class SystemCalls : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef TIERCOPY_SANITIZED
    GTEST_SKIP() << "the sanitizer runtime makes calls of its own";
#endif
    if (!haveStrace()) GTEST_SKIP() << "strace is not installed (apt-get install strace) or may not trace here";
  }
  NodeDir dir;
};

const std::string kCompleteOutput =
    std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n";

TEST_F(SystemCalls, ASteadyRunMakesNoMoreThanItDoesNow) {
  buildSteadyNode(dir, "node");
  Trace trace = traceRun(dir.file("node"), dir.path());
  ASSERT_EQ(trace.output, kCompleteOutput);
  // The node lies in /tmp/tcXXXXXX/node: three levels whose host names are not their DOS forms.
  EXPECT_LE(trace.calls, kSteadyRunCalls) << trace.listing;
  std::printf("[ calls    ] a steady run: %d system calls after the start-up\n", trace.calls);
}

TEST_F(SystemCalls, TenThousandOtherFilesInTheSecurityDirectoryAddNone) {
  buildSteadyNode(dir, "node");
  Trace plain = traceRun(dir.file("node"), dir.path());
  for (int i = 0; i < 10000; ++i) {
    std::ofstream(dir.file("node/SEC/other" + std::to_string(i) + ".txt"));
  }
  Trace crowded = traceRun(dir.file("node"), dir.path());
  ASSERT_EQ(crowded.output, kCompleteOutput);
  EXPECT_EQ(crowded.calls, plain.calls) << crowded.listing;
}

TEST_F(SystemCalls, EachLowerCaseLevelAboveTheNodeIsListedOnce) {
  buildSteadyNode(dir, "node");
  buildSteadyNode(dir, "a/b/c/node");
  Trace shallow = traceRun(dir.file("node"), dir.path());
  Trace deep = traceRun(dir.file("a/b/c/node"), dir.path());
  ASSERT_EQ(deep.output, kCompleteOutput);
  EXPECT_EQ(deep.calls, shallow.calls + 3 * kCallsPerListedLevel) << deep.listing;
}

}  // namespace
