// The read-only view the check reads through, on real files: it refuses and
// notes every change, and passes every read.
#include <gtest/gtest.h>

#include "check/check_run.hpp"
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

// Turns a result into its cause, or nothing on success, so that a change let through fails the
// comparison with AccessDenied.
std::optional<Cause> refusalOf(const platform::Result<void>& done) {
  if (done.ok()) return std::nullopt;
  return done.cause();
}

// Reads the whole file with one readAt of the size that open reported, then cuts the text to the
// bytes that came. A failed open gives the cause's name in angle brackets, and a failed read gives
// an empty string.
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
  // Only reading is asked for here, but B.TXT does not exist and OpenOrCreate would make it, so
  // this open counts as a change too.
  EXPECT_FALSE(view.open(b, Access::Read, Sharing::Compatibility, Disposition::OpenOrCreate).ok());
  EXPECT_EQ(refusalOf(view.remove(a)), Cause::AccessDenied);
  // No open file stands behind handle 0: writing and truncating are refused whatever the handle.
  EXPECT_EQ(view.writeAt(0, 0, reinterpret_cast<const std::uint8_t*>("x"), 1).written, 0u);
  EXPECT_EQ(refusalOf(view.truncate(0, 0)), Cause::AccessDenied);
  // The six are two opens for writing, the open that would create, the remove, the write and the
  // truncate. The read at the start adds no note.
  EXPECT_EQ(view.refused().size(), 6u);
  EXPECT_EQ(view.refused().front(), "open " + a + " for writing");
  EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
