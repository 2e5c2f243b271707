// The seam to the host system. Everything here speaks DOS terms: paths are
// normalised DOS names ("C:\DIR\FILE.EXT") and refusals are DOS causes.
// Nothing here knows error numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tiercopy::platform {

enum class Cause {
  FileNotFound,
  PathNotFound,
  AccessDenied,
  SharingViolation,
  LockViolation,
  NoHandles,
  DirectoryFull,
  DiskFull,
  WriteProtected,
  DriveNotReady,
  UnknownMedia,
  UnknownUnit,
  WriteFault,
  GeneralFailure,
};

const char* causeName(Cause cause);

// A value or the cause of a refusal.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Cause cause) : state_(cause) {}         // NOLINT(google-explicit-constructor)
  bool ok() const { return std::holds_alternative<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  Cause cause() const { return std::get<Cause>(state_); }

 private:
  std::variant<T, Cause> state_;
};

using Handle = int;

enum class Access { Read, Write, ReadWrite };
enum class Sharing { Compatibility, DenyNone };
enum class Whence { Start, Current, End };

struct WriteOutcome {
  std::size_t written = 0;
  std::optional<Cause> cause;  // set when the system refused part or all of it
};

class Files {
 public:
  virtual ~Files() = default;

  // The current drive letter, or nothing when the working directory lies on no drive.
  virtual std::optional<char> currentDrive() = 0;
  // Current directory of a drive in DOS form without leading or trailing
  // backslash ("" for the root); nothing when it cannot be read.
  virtual std::optional<std::string> currentDirectory(char drive) = 0;
  virtual bool sharingAvailable() = 0;

  virtual Result<Handle> open(const std::string& path, Access access, Sharing sharing) = 0;
  // Creates an empty file with normal attributes; the handle is open for writing.
  virtual Result<Handle> create(const std::string& path) = 0;
  virtual std::optional<Cause> close(Handle handle) = 0;
  // With respectLocks, another process's lock on any byte to be read refuses the read.
  virtual Result<std::size_t> read(Handle handle, std::uint8_t* buffer, std::size_t count,
                                   bool respectLocks) = 0;
  virtual WriteOutcome write(Handle handle, const std::uint8_t* bytes, std::size_t count) = 0;
  // Cuts the file at the current position (the zero-length write of DOS).
  virtual std::optional<Cause> truncate(Handle handle) = 0;
  virtual Result<std::uint32_t> seek(Handle handle, std::int64_t offset, Whence whence) = 0;
  virtual Result<std::uint32_t> size(Handle handle) = 0;
  virtual std::optional<Cause> remove(const std::string& path) = 0;
  // DOS names of the normal, read-only and archive files of a directory.
  virtual Result<std::vector<std::string>> listFiles(const std::string& directory) = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  virtual int columns() = 0;
  virtual int rows() = 0;
  // Cursor at start, 1-based row and column.
  virtual std::pair<int, int> cursor() = 0;
  // Places bytes from (row, col) on, light grey on black; they fit in the row.
  virtual void put(int row, int col, std::string_view bytes) = 0;
  virtual void clearRows(int first, int last) = 0;
  // Moves rows first..last up by one; the last becomes blank.
  virtual void scrollUp(int first, int last) = 0;
  virtual void setCursor(int row, int col) = 0;
  // Resets what the run changed on the display, leaving the cursor in place.
  virtual void finish() = 0;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual void pause() = 0;
  virtual void discardTypeahead() = 0;
  virtual void waitKey() = 0;
};

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() = 0;
};

class StdStreams {
 public:
  virtual ~StdStreams() = default;
  virtual bool stdoutIsConsole() = 0;
  virtual bool stdinIsConsole() = 0;
  // Bytes that the system does not take are lost without notice.
  virtual void writeStdout(std::string_view bytes) = 0;
};

struct Platform {
  Files& files;
  Display& display;
  Keyboard& keyboard;
  Clock& clock;
  StdStreams& streams;
};

}  // namespace tiercopy::platform
