// The two views the check reads through, on real files: the read-only view
// refuses and notes every change, and the overlay keeps every change in
// memory while the host's files stay as they were.
#include <gtest/gtest.h>

#include "check/check_run.hpp"
#include "check/view/overlay_files.hpp"
#include "check/view/read_only_files.hpp"
#include "platform/posix/posix_facts.hpp"
#include "platform/posix/posix_files.hpp"
#include "support/node_dir.hpp"

using namespace tiercopy;
using namespace tiercopy::testing;
using platform::Access;
using platform::Cause;
using platform::Disposition;
using platform::Sharing;

namespace {

std::optional<Cause> refusalOf(const platform::Result<void>& done) {
  if (done.ok()) return std::nullopt;
  return done.cause();
}

std::string read(platform::Files& files, const std::string& path) {
  auto opened = files.open(path, Access::Read, Sharing::Compatibility, Disposition::OpenExisting);
  if (!opened.ok()) return "<" + std::string(platform::causeName(opened.cause())) + ">";
  std::string bytes(opened.value().size, '\0');
  auto got = files.readAt(opened.value().handle, 0, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), false);
  static_cast<void>(files.close(opened.value().handle));
  bytes.resize(got.ok() ? got.value() : 0);
  return bytes;
}

TEST(ReadOnlyView, RefusesAndNotesEveryChangeAndPassesReads) {
  NodeDir dir;
  dir.write("A.TXT", "kept\r\n");
  platform::posix::PosixFiles host({}, dir.path());
  platform::posix::PosixFacts facts(host.names());
  check::ReadOnlyFiles view(host, facts);
  const std::string a = dir.dosPath() + "\\A.TXT";
  const std::string b = dir.dosPath() + "\\B.TXT";
  const Snapshot before = snapshot(dir.path());

  EXPECT_EQ(read(view, a), "kept\r\n");
  for (Access access : {Access::Write, Access::ReadWrite}) {
    auto opened = view.open(a, access, Sharing::Compatibility, Disposition::OpenExisting);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.cause(), Cause::AccessDenied);
  }
  EXPECT_FALSE(view.open(b, Access::Read, Sharing::Compatibility, Disposition::OpenOrCreate).ok());
  EXPECT_EQ(refusalOf(view.remove(a)), Cause::AccessDenied);
  EXPECT_EQ(view.writeAt(0, 0, reinterpret_cast<const std::uint8_t*>("x"), 1).written, 0u);
  EXPECT_EQ(refusalOf(view.truncate(0, 0)), Cause::AccessDenied);
  EXPECT_EQ(view.refused().size(), 6u);
  EXPECT_EQ(view.refused().front(), "open " + a + " for writing");
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(OverlayView, KeepsWritesCreatesAndDeletesInMemory) {
  NodeDir dir;
  dir.write("A.TXT", "host bytes\r\n");
  dir.write("GONE.TXT", "x");
  dir.write("FIXED.TXT", "read-only\r\n");
  dir.makeReadOnly("FIXED.TXT");
  platform::posix::PosixFiles host({}, dir.path());
  platform::posix::PosixFacts facts(host.names());
  check::ReadOnlyFiles view(host, facts);
  const Snapshot before = snapshot(dir.path());
  const std::string base = dir.dosPath() + "\\";
  {
    check::OverlayFiles overlay(view);
    auto opened = overlay.open(base + "A.TXT", Access::ReadWrite, Sharing::DenyNone, Disposition::OpenOrCreate);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value().size, 12u);
    EXPECT_FALSE(overlay.writeAt(opened.value().handle, 5, reinterpret_cast<const std::uint8_t*>("BYTES"), 5).cause);
    static_cast<void>(overlay.close(opened.value().handle));
    EXPECT_EQ(read(overlay, base + "A.TXT"), "host BYTES\r\n");

    auto created = overlay.open(base + "NEW.TXT", Access::Write, Sharing::Compatibility, Disposition::OpenOrCreate);
    ASSERT_TRUE(created.ok());
    static_cast<void>(overlay.close(created.value().handle));
    EXPECT_TRUE(overlay.remove(base + "GONE.TXT").ok());
    EXPECT_EQ(read(overlay, base + "GONE.TXT"), "<file not found>");
    EXPECT_EQ(refusalOf(overlay.remove(base + "GONE.TXT")), Cause::FileNotFound);

    // The host's refusals hold here too.
    auto fixed = overlay.open(base + "FIXED.TXT", Access::ReadWrite, Sharing::Compatibility, Disposition::OpenOrCreate);
    ASSERT_FALSE(fixed.ok());
    EXPECT_EQ(fixed.cause(), Cause::AccessDenied);
    EXPECT_EQ(refusalOf(overlay.remove(base + "FIXED.TXT")), Cause::AccessDenied);
    EXPECT_EQ(
        overlay.open(base + "NO\\X.TXT", Access::Write, Sharing::Compatibility, Disposition::OpenOrCreate).cause(),
        Cause::PathNotFound);

    auto names = overlay.findFiles(dir.dosPath(), "*.TXT");
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(names.value(), (std::vector<std::string>{"A.TXT", "FIXED.TXT", "NEW.TXT"}));

    auto changes = overlay.changes();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, check::OverlayFiles::ChangeKind::Written);
    EXPECT_EQ(changes[0].hostPath, dir.file("A.TXT"));
    EXPECT_EQ(changes[1].kind, check::OverlayFiles::ChangeKind::Created);
    EXPECT_EQ(changes[1].hostPath, dir.file("NEW.TXT"));
    EXPECT_EQ(changes[2].kind, check::OverlayFiles::ChangeKind::Deleted);
    EXPECT_EQ(changes[2].hostPath, dir.file("GONE.TXT"));
  }
  EXPECT_TRUE(view.refused().empty());
  EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
