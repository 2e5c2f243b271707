// HOSTPROB: runs each service of the DOS host once in the current directory
// and prints what it answered, one line each, for host_test.sh to compare.
// Uses and removes PROBE.TXT; expects DATA.TXT to hold "0123456789".
// HOSTPROB KEYS: the fatal path's pause, discard of keys typed ahead and wait
// for a key, with the timer ticks it took and the keys left after it.
#include <string>

#include "command_tail.hpp"
#include "platform/dos/interrupts.hpp"
#include "platform/host.hpp"

namespace {

using namespace tiercopy::platform;

// Some services return only an optional cause, where no cause means success. This overload and the
// one for Result print both kinds in the same words.
std::string describe(const std::optional<Cause>& cause) { return cause ? causeName(*cause) : "ok"; }

// Only success or the cause is printed here; callers add the value themselves, after checking
// ok().
template <class T>
std::string describe(const Result<T>& result) {
  return result.ok() ? "ok" : causeName(result.cause());
}

int probe(Platform& host) {
  Files& files = host.files;
  std::string out;
  auto line = [&](const std::string& name, const std::string& answer) { out += name + ": " + answer + "\r\n"; };

  const char drive = files.currentDrive().value_or('?');
  line("drive", std::string(1, drive));
  line("directory", files.currentDirectory(drive).value_or("(none)"));
  line("directory of Q", files.currentDirectory('Q').value_or("(none)"));
  line("sharing", files.sharingAvailable() ? "yes" : "no");

  static_cast<void>(files.remove("PROBE.TXT"));
  auto created = files.open("PROBE.TXT", Access::Write, Sharing::DenyNone, Disposition::OpenOrCreate);
  line("create", describe(created) + " size " + std::to_string(created.ok() ? created.value().size : 0));
  if (created.ok()) {
    const Handle handle = created.value().handle;
    const std::string text = "hello, node\r\n";
    auto written = files.writeAt(handle, 0, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    line("write", std::to_string(written.written) + " " + describe(written.cause));
    auto grown = files.size(handle);
    line("size", describe(grown) + " " + std::to_string(grown.ok() ? grown.value() : 0));
    line("truncate", describe(files.truncate(handle, 5)));
    auto cut = files.size(handle);
    line("size after", std::to_string(cut.ok() ? cut.value() : 0));
    auto refused = files.readAt(handle, 0, nullptr, 0, false);
    line("read of nothing", describe(refused));
    line("close", describe(files.close(handle)));
  }
  auto reopened = files.open("PROBE.TXT", Access::Read, Sharing::Compatibility, Disposition::OpenExisting);
  line("reopen", describe(reopened) + " size " + std::to_string(reopened.ok() ? reopened.value().size : 0));
  if (reopened.ok()) static_cast<void>(files.close(reopened.value().handle));

  auto data = files.open("DATA.TXT", Access::Read, Sharing::DenyNone, Disposition::OpenExisting);
  if (data.ok()) {
    std::uint8_t bytes[8] = {};
    auto got = files.readAt(data.value().handle, 6, bytes, sizeof bytes, true);
    line("read at 6", std::to_string(got.ok() ? got.value() : 99) + " " +
                          std::string(reinterpret_cast<char*>(bytes), got.ok() ? got.value() : 0));
    static_cast<void>(files.close(data.value().handle));
  } else {
    line("read at 6", describe(data));
  }

  line("open missing", describe(files.open("MISSING.TXT", Access::Read, Sharing::DenyNone, Disposition::OpenExisting)));
  line("open in missing directory",
       describe(files.open("C:\\NOWHERE\\X.TXT", Access::Read, Sharing::DenyNone, Disposition::OpenExisting)));
  line("open directory for writing",
       describe(files.open("C:\\PCB", Access::Write, Sharing::DenyNone, Disposition::OpenExisting)));
  line("open on missing drive",
       describe(files.open("Q:\\X.TXT", Access::Read, Sharing::DenyNone, Disposition::OpenExisting)));
  line("close of a closed handle", describe(files.close(19)));

  auto found = files.findFiles("C:\\PCB\\GEN", "*.TXT");
  std::string names;
  if (found.ok()) {
    for (const auto& name : found.value()) names += " " + name;
  }
  line("find *.TXT", describe(found) + names);
  auto none = files.findFiles("C:\\PCB\\GEN", "*.NON");
  line("find *.NON", describe(none) + " " + std::to_string(none.ok() ? none.value().size() : 99));
  line("find in missing directory", describe(files.findFiles("C:\\NOWHERE", "*.*")));
  auto root = files.findFiles("C:\\", "*.*");
  line("find in root", describe(root) + " " + std::to_string(root.ok() ? root.value().size() : 99));

  line("remove", describe(files.remove("PROBE.TXT")));
  line("remove again", describe(files.remove("PROBE.TXT")));

  const DateTime now = host.clock.now();
  line("clock", now.year >= 2000 && now.month >= 1 && now.month <= 12 && now.day >= 1 && now.hundredths < 100
                    ? "plausible"
                    : "wrong");
  line("stdout console", host.streams.stdoutIsConsole() ? "yes" : "no");
  line("stdin console", host.streams.stdinIsConsole() ? "yes" : "no");

  Display& display = host.display;
  line("screen", std::to_string(display.columns()) + "x" + std::to_string(display.rows()));
  display.clearRows(1, display.rows());
  display.put(1, 1, "top row");
  display.put(2, 3, "second row");
  display.put(3, 1, "third row");
  display.scrollUp(1, 3);
  display.put(25, 71, "bottom end");
  display.setCursor(10, 5);
  line("cursor", std::to_string(display.cursor().first) + "," + std::to_string(display.cursor().second));

  host.streams.writeStdout(out);
  return 0;
}

// This is the low word of the BIOS tick count. At 18.2 ticks a second it wraps about once an hour.
std::uint16_t ticks() { return tiercopy::platform::dos::peekWord(0x40, 0x6C); }

// The discard comes after the pause, so keys typed before or during the pause cannot end the wait.
// Only a key pressed later does, and the second tick difference shows how long that took.
int probeKeyboard(Platform& host) {
  const std::uint16_t start = ticks();
  host.keyboard.pause();
  const std::uint16_t paused = ticks();
  host.keyboard.discardTypeahead();
  host.keyboard.waitKey();
  const std::uint16_t end = ticks();
  // What is left in the buffer: head and tail words of the BIOS data area.
  std::string left;
  // The buffer is a ring of two-byte entries from 0x1E up to 0x3E, with the character in the low
  // byte. After the entry at 0x3C the next offset would be 0x3E, so it goes back to 0x1E. Equal
  // head and tail mean that it is empty.
  for (std::uint16_t at = tiercopy::platform::dos::peekWord(0x40, 0x1A);
       at != tiercopy::platform::dos::peekWord(0x40, 0x1C); at = at + 2 == 0x3E ? 0x1E : at + 2) {
    left += static_cast<char>(tiercopy::platform::dos::peekByte(0x40, at));
  }
  host.streams.writeStdout("pause ticks: " + std::to_string(paused - start) + "\r\nwait ticks: " +
                           std::to_string(end - paused) + "\r\nleft: [" + left + "]\r\n");
  return 0;
}

}  // namespace

int main() {
  char tail[128];
  // The returned text lies in tail, which has the 128 bytes commandTail asks for. The match is
  // exact, so an empty or different tail runs the full probe.
  if (tiercopy::dos_tests::commandTail(tail) == "KEYS") return runOnHost(probeKeyboard);
  return runOnHost(probe);
}
