// Links planted where the program writes, by someone who may write only the
// security directory or the node directory: no write and no create goes
// through a link at the last component (75), a file planted at the security
// file's name never receives the template, and reads follow a link only to
// a file on a mapped drive. The real program, drive C: mapped onto the node.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/binary_run.hpp"
#include "support/example_node.hpp"
#include "support/host_files.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy::testing;

namespace {

const std::string kComplete = std::string(kBanner) + "\r\n" + kWriting + "\r\n" + kTermination + "\r\n";
const char kPrecious[] = "precious bytes outside the drives\r\n";

std::string trapped(int number, bool writing) {
  return std::string(kBanner) + "\r\n" + (writing ? std::string(kWriting) + "\r\n" : "") +
         "An error has occurred, please notify the author:\r\n\r\n\r\nError # " + std::to_string(number) +
         " \r\n\r\n\r\n\r\n";
}

// The caller of the example node (record 2) has level 20 and gets MEMBER.TXT as SEC\20.
struct Planted {
  const char* name;  // of the case
  const char* what;
  // Plants it; node is the node directory (C:\), outside a folder on no drive
  // that holds the file VICTIM.
  std::function<bool(NodeDir& node, NodeDir& outside, PlantedLinks& links)> plant;
  std::string output;  // what the run shows
  const char* created;  // a file of outside that must not come to be, or nullptr
  std::function<void(NodeDir& node)> afterwards;
};

void PrintTo(const Planted& planted, std::ostream* out) { *out << planted.what; }

class PlantedLink : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedLink, NeitherWritesNorCreatesThroughIt) {
  const Planted& planted = GetParam();
  NodeDir node;
  NodeDir outside;
  PlantedLinks links;
  buildExampleNode(node, 2);
  outside.write("VICTIM", kPrecious);
  ASSERT_TRUE(planted.plant(node, outside, links)) << "this host cannot plant " << planted.what;
  BinaryRun run = runBinary(node.path(), {{"TIERCOPY_DRIVE_C", node.path()}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, planted.output);
  EXPECT_EQ(outside.read("VICTIM"), kPrecious);
  if (planted.created != nullptr) {
    EXPECT_FALSE(outside.exists(planted.created));
  }
  if (planted.afterwards) planted.afterwards(node);
}

bool linkTo(NodeDir& node, const std::string& name, NodeDir& outside, const std::string& target,
            PlantedLinks& links) {
  node.remove(name);
  return links.link(node.file(name), outside.file(target));
}

void memberIsNotCopied(NodeDir& node) {
  EXPECT_NE(node.read("SEC/20"), exampleTemplate("MEMBER.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    Planted, PlantedLink,
    ::testing::Values(
        Planted{"SecurityFileToAFile", "the security file as a link to a file outside",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) { return linkTo(n, "SEC/20", o, "VICTIM", l); }, trapped(75, true), nullptr,
                {}},
        Planted{"SecurityFileDangling", "the security file as a dangling link to outside",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) { return linkTo(n, "SEC/20", o, "NEW", l); }, trapped(75, true), "NEW", {}},
        Planted{"PreviousFileDangling", "the previous security file as a dangling link",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) {
                  n.write("OLDFILE.$$$", "SEC\\10\r\n");
                  return linkTo(n, "SEC/10", o, "NEW", l);
                },
                trapped(75, false), "NEW", {}},
        Planted{"PreviousFileToAFile", "the previous security file as a link to a file outside",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) {
                  n.write("OLDFILE.$$$", "SEC\\10\r\n");
                  return linkTo(n, "SEC/10", o, "VICTIM", l);
                },
                trapped(75, false), nullptr, {}},
        Planted{"TemplateOffTheDrives", "a template as a link to a file outside the drives",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) { return linkTo(n, "SEC/MEMBER.TXT", o, "VICTIM", l); }, trapped(75, true),
                nullptr,
                [](NodeDir& n) { EXPECT_NE(n.read("SEC/20"), kPrecious) << "no copy of what it leads to"; }},
        Planted{"OldfileToAFile", "OLDFILE.$$$ as a link to a file outside",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) { return linkTo(n, "OLDFILE.$$$", o, "VICTIM", l); }, trapped(75, false),
                nullptr, memberIsNotCopied},
        Planted{"OldfileDangling", "OLDFILE.$$$ as a dangling link",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) { return linkTo(n, "OLDFILE.$$$", o, "NEW", l); }, trapped(75, false), "NEW",
                memberIsNotCopied},
        Planted{"ConfigurationToAFile", "TIERCOPY.CFG as a link to a file outside",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) { return linkTo(n, "TIERCOPY.CFG", o, "VICTIM", l); }, trapped(75, false),
                nullptr, memberIsNotCopied},
        Planted{"ConfigurationDangling", "TIERCOPY.CFG as a dangling link",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) { return linkTo(n, "TIERCOPY.CFG", o, "NEW", l); }, trapped(75, false), "NEW",
                memberIsNotCopied},
        Planted{"CallerFileDangling", "PCBOARD.SYS as a dangling link",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) { return linkTo(n, "PCBOARD.SYS", o, "NEW", l); }, trapped(75, false), "NEW",
                memberIsNotCopied},
        Planted{"UsersFileDangling", "USERS as a dangling link",
                [](NodeDir& n, NodeDir& o, PlantedLinks& l) { return linkTo(n, "USERS", o, "NEW", l); }, trapped(75, false), "NEW",
                memberIsNotCopied}),
    [](const ::testing::TestParamInfo<Planted>& param) { return std::string(param.param.name); });

// The log itself as a link: the failure cannot be written down and ends in
// the fatal report, and the file outside stays as it was.
TEST(PlantedLinkAsLog, IsNotAppendedTo) {
  NodeDir node;
  NodeDir outside;
  buildExampleNode(node, 2);
  node.writePcboardSys(0);  // no caller: 63, which the trap logs
  PlantedLinks links;
  outside.write("VICTIM", kPrecious);
  ASSERT_TRUE(links.link(node.file("TIERCOPY.ERR"), outside.file("VICTIM")));
  BinaryRun run = runBinary(node.path(), {{"TIERCOPY_DRIVE_C", node.path()}});
  EXPECT_EQ(run.output.rfind(trapped(63, false), 0), 0u) << run.output;
  EXPECT_NE(run.output.find("Path/File access error"), std::string::npos) << run.output;
  EXPECT_EQ(outside.read("VICTIM"), kPrecious);
}

// Links that stay on the drives are read as before, and a second name of a
// file planted as the security file keeps its bytes: the security file is
// made afresh.
TEST(PlantedLinkOnTheDrives, IsReadAndTheSecurityFileIsMadeAfresh) {
  NodeDir node;
  NodeDir outside;
  buildExampleNode(node, 2);
  PlantedLinks links;
  outside.write("VICTIM", kPrecious);
  node.remove("SEC/MEMBER.TXT");
  ASSERT_TRUE(links.link(node.file("SEC/MEMBER.TXT"), node.file("SEC/VISITOR.TXT")));
  node.write("CALLER.SYS", *node.read("PCBOARD.SYS"));
  node.remove("PCBOARD.SYS");
  ASSERT_TRUE(links.link(node.file("PCBOARD.SYS"), node.file("CALLER.SYS")));
  const bool hardLink = links.hardLink(node.file("SEC/20"), outside.file("VICTIM"));
  BinaryRun run = runBinary(node.path(), {{"TIERCOPY_DRIVE_C", node.path()}});
  EXPECT_EQ(run.output, kComplete);
  EXPECT_EQ(node.read("SEC/20"), exampleTemplate("VISITOR.TXT"));
  EXPECT_EQ(outside.read("VICTIM"), kPrecious);
  if (!hardLink) GTEST_SKIP() << "no second name of a file outside the node on this host";
}

}  // namespace
