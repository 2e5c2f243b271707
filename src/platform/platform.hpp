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
#include <vector>

#include "platform/result.hpp"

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

// A host's handle of an open file; wide enough for any host's own.
using Handle = std::intptr_t;

enum class Access { Read, Write, ReadWrite };
// Compatibility is the default mode of a plain open; DenyNone keeps no other
// process from reading or writing the file.
enum class Sharing { Compatibility, DenyNone };

// Whether an open writes what it opens: output and append do; a record
// channel opens for reading and writing, shared, but only reads.
constexpr bool opensToWrite(Access access, Sharing sharing) {
  return access == Access::Write || (access == Access::ReadWrite && sharing != Sharing::DenyNone);
}
// OpenOrCreate creates a missing file empty, with normal attributes, and
// opens it: what DOS does as create, close and open again. Replace does the
// same for a file that is the name's alone; one that has another name as
// well is made afresh: deleted first (refused as for a delete) and created
// exclusively, so that no other name of the old file sees what is written.
enum class Disposition { OpenExisting, OpenOrCreate, Replace };

struct Opened {
  Handle handle = -1;
  std::uint32_t size = 0;  // the file's size at the open
};

struct WriteOutcome {
  std::size_t written = 0;
  std::optional<Cause> cause;  // set when the system refused part or all of it
};

// DOS file services. Paths are normalised DOS names ("C:\DIR\NAME.EXT"); a
// backend maps them onto host files by its own rules and reports every
// refusal as a Cause. Calls never retry and never ask the user.
class Files {
 public:
  virtual ~Files() = default;

  // The current drive letter, or nothing when the working directory lies on
  // no drive.
  virtual std::optional<char> currentDrive() = 0;
  // Current directory of a drive in DOS form without leading or trailing
  // backslash ("" for the root); nothing when it cannot be read.
  virtual std::optional<std::string> currentDirectory(char drive) = 0;
  // Whether opens may ask for a sharing mode (DOS 3.0 and later).
  virtual bool sharingAvailable() = 0;

  // Opens a regular file (DOS open, and create for OpenOrCreate). A missing
  // directory on the path is PathNotFound, a missing file FileNotFound; a
  // read-only file, a directory or a device asked for is AccessDenied for any
  // write access; another process's conflicting open is SharingViolation.
  // A backend may do this in one host call. Where the host has links, no
  // open that writes (Write, or ReadWrite with Compatibility) and no create
  // goes through one at the last component: AccessDenied. Others may follow
  // one to a file that lies on a mapped drive, and to nothing else.
  virtual Result<Opened> open(const std::string& path, Access access, Sharing sharing,
                              Disposition disposition) = 0;
  // Releases the handle whatever the result.
  virtual Result<void> close(Handle handle) = 0;
  // Reads up to count bytes from offset; fewer only at the end of the file.
  // With respectLocks, another process's lock on any of those bytes refuses
  // the read as LockViolation (a backend may probe for it or let the system
  // refuse). A host that enforces locks may refuse any read with it.
  virtual Result<std::size_t> readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                     std::size_t count, bool respectLocks) = 0;
  // Writes at offset; written is less than count only with a cause, or when
  // the disk took no more (no cause: the disk is full).
  virtual WriteOutcome writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                               std::size_t count) = 0;
  // Cuts the file at length (the zero-length write of DOS).
  virtual Result<void> truncate(Handle handle, std::uint32_t length) = 0;
  // The file's size now, with what other processes wrote.
  virtual Result<std::uint32_t> size(Handle handle) = 0;
  // Deletes one file; a read-only file is AccessDenied.
  virtual Result<void> remove(const std::string& path) = 0;
  // The DOS names of the normal, read-only and archive files of a directory
  // that match a pattern with * and ? (DOS find first and next), in the
  // host's order. A missing directory is PathNotFound. A backend may answer a
  // pattern without wildcards without listing the directory.
  virtual Result<std::vector<std::string>> findFiles(const std::string& directory,
                                                     const std::string& pattern) = 0;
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

// The system's version and its extended break checking, on a system that
// has them (DOS).
class SystemSettings {
 public:
  virtual ~SystemSettings() = default;
  // Major version times 100 and the minor: 330 for 3.30.
  virtual unsigned version() = 0;
  virtual bool breakChecking() = 0;
  virtual void setBreakChecking(bool on) = 0;
};

struct Platform {
  Files& files;
  Display& display;
  Keyboard& keyboard;
  Clock& clock;
  StdStreams& streams;
  // None where the system has neither: those steps of a run fall away.
  SystemSettings* system = nullptr;
};

}  // namespace tiercopy::platform
