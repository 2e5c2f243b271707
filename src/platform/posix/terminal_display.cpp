/*
 * Draws by collecting escape sequences in one string and sending them together. put(), clearRows()
 * and scrollUp() only append to pending_; setCursor(), finish() and the destructor write it out,
 * so a drawing step has to end in setCursor() to show at once. The first drawing call sets the
 * colours through begin() and marks the screen as touched, and finish() resets only a touched
 * screen.
 */
#include "platform/posix/terminal_display.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tiercopy::platform::posix {

namespace {
constexpr char kLightGreyOnBlack[] = "\x1b[0;37;40m";
}

TerminalDisplay::TerminalDisplay(int fd, bool owned) : fd_(fd), owned_(owned) {
  winsize size{};
  // A reported size of no columns or fewer than two rows keeps the defaults of 80 by 25, as does a
  // descriptor that is no terminal.
  if (fd_ >= 0 && ::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 1) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  }
}

TerminalDisplay::TerminalDisplay(TerminalDisplay&& other) noexcept
    : fd_(other.fd_),
      owned_(other.owned_),
      columns_(other.columns_),
      rows_(other.rows_),
      touched_(other.touched_),
      regionSet_(other.regionSet_),
      pending_(std::move(other.pending_)) {
  // With -1 the source's destructor neither writes to nor closes the descriptor that now belongs
  // here.
  other.fd_ = -1;
  other.owned_ = false;
}

TerminalDisplay::~TerminalDisplay() {
  flush();
  if (owned_ && fd_ >= 0) ::close(fd_);
}

TerminalDisplay TerminalDisplay::forProcess(bool stdoutIsTerminal) {
  if (stdoutIsTerminal) return TerminalDisplay(STDOUT_FILENO, false);
  int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  return TerminalDisplay(fd, fd >= 0);
}

void TerminalDisplay::emit(const std::string& sequence) {
  if (fd_ >= 0) pending_ += sequence;
}

void TerminalDisplay::flush() {
  if (fd_ < 0) return;
  std::size_t done = 0;
  // write() may take only a part: after 100 of 250 bytes, the next turn sends the other 150 from
  // offset 100.
  while (done < pending_.size()) {
    ssize_t put = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;  // console output never fails
    done += static_cast<std::size_t>(put);
  }
  // What could not be written is dropped as well, so it does not go out ahead of a later step.
  pending_.clear();
}

void TerminalDisplay::begin() {
  if (touched_) return;
  touched_ = true;
  emit(kLightGreyOnBlack);
}

std::string TerminalDisplay::moveTo(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

void TerminalDisplay::put(int row, int col, std::string_view bytes) {
  if (fd_ < 0) return;
  begin();
  emit(moveTo(row, col) + std::string(bytes));
}

void TerminalDisplay::clearRows(int first, int last) {
  if (fd_ < 0) return;
  begin();
  std::string sequence;
  for (int row = first; row <= last; ++row) sequence += moveTo(row, 1) + "\x1b[2K";
  emit(sequence);
}

void TerminalDisplay::scrollUp(int first, int last) {
  if (fd_ < 0) return;
  begin();
  std::string sequence;
  // The margins outlive the call, so they are sent with the first scroll only. Setting them homes
  // the cursor, which does no harm because the move below places it anyway.
  if (!regionSet_) {
    regionSet_ = true;
    sequence += "\x1b[" + std::to_string(first) + ";" + std::to_string(last) + "r";
  }
  // An index at the bottom margin moves the region up by one row.
  sequence += moveTo(last, 1) + "\x1b" "D";
  emit(sequence);
}

void TerminalDisplay::setCursor(int row, int col) {
  if (fd_ < 0) return;
  begin();
  emit(moveTo(row, col));
  // Every console step ends by placing the cursor: what it drew goes out now, in one write.
  flush();
}

void TerminalDisplay::finish() {
  if (!touched_) return;
  std::string sequence = "\x1b[0m";
  // Resetting the region homes the cursor; keep it where it stands.
  if (regionSet_) sequence += "\x1b" "7" "\x1b[r" "\x1b" "8";
  emit(sequence);
  flush();
}

}  // namespace tiercopy::platform::posix
