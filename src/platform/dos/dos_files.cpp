#include "platform/dos/dos_files.hpp"

#include <cstring>

#include "platform/dos/dos_error_cause.hpp"
#include "platform/dos/interrupts.hpp"

namespace tiercopy::platform::dos {

namespace {

// A DOS call that takes a name in DS:DX.
Registers withName(std::uint32_t function, const std::string& name) {
  Registers r;
  r.ax = function;
  r.dx = offsetOf(name.c_str());
  return r;
}

std::optional<Cause> seek(Handle handle, std::uint8_t origin, std::uint32_t offset, std::uint32_t* position) {
  Registers r;
  r.ax = 0x4200u | origin;
  r.bx = static_cast<std::uint32_t>(handle);
  r.cx = offset >> 16;
  r.dx = offset & 0xFFFF;
  callDos(r);
  if (r.carry) return lastCause();
  if (position != nullptr) *position = std::uint32_t{word(r.dx)} << 16 | word(r.ax);
  return std::nullopt;
}

// A read or write of at most 64 KiB; the count done, or nothing with the cause in cause.
std::optional<std::uint16_t> transfer(std::uint32_t function, Handle handle, std::uint32_t at, std::size_t count,
                                      Cause& cause) {
  Registers r;
  r.ax = function;
  r.bx = static_cast<std::uint32_t>(handle);
  r.cx = static_cast<std::uint32_t>(count);
  r.dx = at;
  callDos(r);
  if (r.carry) {
    cause = lastCause();
    return std::nullopt;
  }
  return word(r.ax);
}

}  // namespace

std::optional<char> DosFiles::currentDrive() {
  Registers r;
  r.ax = 0x1900;
  callDos(r);
  return static_cast<char>('A' + (r.ax & 0xFF));
}

std::optional<std::string> DosFiles::currentDirectory(char drive) {
  char buffer[68] = {};
  Registers r;
  r.ax = 0x4700;
  r.dx = static_cast<std::uint32_t>(drive - 'A' + 1);
  r.si = offsetOf(buffer);
  callDos(r);
  if (r.carry) return std::nullopt;
  buffer[sizeof buffer - 1] = '\0';
  return std::string(buffer);
}

bool DosFiles::sharingAvailable() {
  if (!majorVersion_) {
    Registers r;
    r.ax = 0x3000;
    callDos(r);
    majorVersion_ = static_cast<std::uint8_t>(r.ax & 0xFF);
  }
  return *majorVersion_ >= 3;
}

Result<Opened> DosFiles::open(const std::string& path, Access access, Sharing sharing, Disposition disposition) {
  std::uint32_t mode = access == Access::Read ? 0 : access == Access::Write ? 1 : 2;
  if (sharing == Sharing::DenyNone && sharingAvailable()) mode |= 0x40;
  Registers r = withName(0x3D00 | mode, path);
  callDos(r);
  if (r.carry) {
    const Cause cause = lastCause();
    // DOS has no links, so the file at a name is the file itself: a fresh file
    // is opened or created as any other, and cut by the channel's first write.
    if (cause != Cause::FileNotFound || disposition == Disposition::OpenExisting) return cause;
    // Create with normal attributes, close, and open as asked.
    Registers create = withName(0x3C00, path);
    callDos(create);
    if (create.carry) return lastCause();
    static_cast<void>(close(static_cast<Handle>(word(create.ax))));
    r = withName(0x3D00 | mode, path);
    callDos(r);
    if (r.carry) return lastCause();
  }
  Opened opened;
  opened.handle = static_cast<Handle>(word(r.ax));
  if (auto cause = seek(opened.handle, 2, 0, &opened.size)) {
    static_cast<void>(close(opened.handle));
    return *cause;
  }
  if (access != Access::Read) {
    if (Written* file = writtenFile(-1)) {
      file->handle = opened.handle;
      file->path = path;
      file->length = opened.size;
      file->changed = false;
    }
  }
  return opened;
}

DosFiles::Written* DosFiles::writtenFile(Handle handle) {
  for (Written& file : written_) {
    if (file.handle == handle) return &file;
  }
  return nullptr;
}

Result<void> DosFiles::close(Handle handle) {
  Registers r;
  r.ax = 0x3E00;
  r.bx = static_cast<std::uint32_t>(handle);
  callDos(r);
  std::optional<Cause> cause;
  if (r.carry) cause = lastCause();
  Written* file = writtenFile(handle);
  if (cause && file == nullptr) return *cause;
  if (file == nullptr) return {};
  if (!cause && file->changed) {
    // One search of the directory for each file written.
    std::uint8_t area[43] = {};
    r = Registers{};
    r.ax = 0x1A00;
    r.dx = offsetOf(area);
    callDos(r);
    r = withName(0x4E00, file->path);
    r.cx = 0;
    callDos(r);
    std::uint32_t found = 0;
    std::memcpy(&found, area + 0x1A, sizeof found);  // the size, little-endian as the 386
    if (!r.carry && found < file->length) cause = Cause::DiskFull;
  }
  file->handle = -1;
  if (cause) return *cause;
  return {};
}

// With SHARE loaded DOS itself refuses a read of locked bytes (error 33).
Result<std::size_t> DosFiles::readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer, std::size_t count,
                                     bool) {
  if (auto cause = seek(handle, 0, offset, nullptr)) return *cause;
  std::size_t done = 0;
  while (done < count) {
    Cause cause = Cause::GeneralFailure;
    auto got = transfer(0x3F00, handle, offsetOf(buffer + done), count - done, cause);
    if (!got) return cause;
    if (*got == 0) break;
    done += *got;
  }
  return done;
}

// DOS takes fewer bytes than asked, without an error, when the disk is full.
WriteOutcome DosFiles::writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) {
  WriteOutcome outcome;
  if (auto cause = seek(handle, 0, offset, nullptr)) {
    outcome.cause = cause;
    return outcome;
  }
  if (count == 0) return outcome;
  Cause cause = Cause::GeneralFailure;
  auto put = transfer(0x4000, handle, offsetOf(bytes), count, cause);
  if (!put) {
    outcome.cause = cause;
  } else {
    outcome.written = *put;
    if (Written* file = writtenFile(handle)) {
      const std::uint32_t end = offset + static_cast<std::uint32_t>(*put);
      if (end > file->length) file->length = end;
      file->changed = true;
    }
  }
  return outcome;
}

Result<void> DosFiles::truncate(Handle handle, std::uint32_t length) {
  if (auto cause = seek(handle, 0, length, nullptr)) return *cause;
  Cause cause = Cause::GeneralFailure;
  if (!transfer(0x4000, handle, 0, 0, cause)) return cause;
  if (Written* file = writtenFile(handle)) {
    file->length = length;
    file->changed = true;
  }
  return {};
}

Result<std::uint32_t> DosFiles::size(Handle handle) {
  std::uint32_t end = 0;
  if (auto cause = seek(handle, 2, 0, &end)) return *cause;
  return end;
}

Result<void> DosFiles::remove(const std::string& path) {
  Registers r = withName(0x4100, path);
  callDos(r);
  if (r.carry) return lastCause();
  return {};
}

Result<std::vector<std::string>> DosFiles::findFiles(const std::string& directory, const std::string& pattern) {
  // The disk transfer area that find first and next fill: the name at 1Eh.
  char area[43] = {};
  Registers r;
  r.ax = 0x1A00;
  r.dx = offsetOf(area);
  callDos(r);

  const std::string search = directory + (directory.empty() || directory.back() == '\\' ? "" : "\\") + pattern;
  std::vector<std::string> names;
  // Attribute 0: normal files; read-only and archive ones are found with them.
  r = withName(0x4E00, search);
  r.cx = 0;
  callDos(r);
  while (!r.carry) {
    area[sizeof area - 1] = '\0';
    names.emplace_back(area + 0x1E);
    r = Registers{};
    r.ax = 0x4F00;
    callDos(r);
  }
  const std::uint16_t code = extendedError();
  if (code == 2 || code == 18) return names;
  return causeOfError(code);
}

}  // namespace tiercopy::platform::dos
