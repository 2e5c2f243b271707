#include "platform/win32/win32_files.hpp"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "platform/win32/system_error_cause.hpp"
#include "platform/win32/wide_text.hpp"

namespace tiercopy::platform::win32 {

namespace {

HANDLE asHandle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

Cause lastCause() { return causeOfSystemError(::GetLastError()); }

DWORD attributesOf(const std::string& path) { return ::GetFileAttributesW(extended(path).c_str()); }

// The offset of a positioned call.
OVERLAPPED at(std::uint64_t offset) {
  // The offset is split over two 32-bit fields: 0x100000005 gives Offset 5 and OffsetHigh 1.
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(offset);
  overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return overlapped;
}

// What one call may move; the program never asks for more at once.
constexpr std::size_t kMaxTransfer = 1u << 30;

}  // namespace

Result<Opened> Win32Files::open(const std::string& path, Access access, Sharing sharing, Disposition disposition) {
  auto resolved = names_.resolve(path);
  if (!resolved.ok()) return resolved.cause();
  // What the rules here do not find is missing, even where the system would
  // take the name for another file's short name.
  if (!resolved.value().exists && disposition == Disposition::OpenExisting) return Cause::FileNotFound;
  // Whether the open counts as writing depends on the sharing as well as the access, so openHost()
  // is told it separately.
  return openHost(resolved.value(), access, opensToWrite(access, sharing), disposition == Disposition::Replace);
}

const std::string& Win32Files::finalDirectory(const std::string& directory) {
  if (auto known = finalDirectories_.find(directory); known != finalDirectories_.end()) return known->second;
  return finalDirectories_[directory] = finalPathOf(directory);
}

namespace {
// Whether an open file has no name but the one it was opened by.
bool aloneAtOpen(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  return ::GetFileInformationByHandle(file, &information) && information.nNumberOfLinks == 1;
}
}  // namespace

bool Win32Files::reachedThroughLink(HANDLE file, const std::string& directory, const std::string& name) {
  BY_HANDLE_FILE_INFORMATION information{};
  // The attribute shows when the handle is on the link itself; an open that followed the link is
  // left to the path comparison below.
  if (::GetFileInformationByHandle(file, &information) &&
      (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return true;
  }
  // A link the system follows whatever it is asked (wine's) shows only in
  // where the handle ends up.
  const std::string reached = finalPath(file);
  // The folder's side is a final path too, so a link higher up does not count, only a last
  // component that leads elsewhere. With folder D:\data and name A.TXT, a handle that ended at
  // E:\B.TXT came through a link.
  return !reached.empty() && !names_.tree().sameName(reached, names_.tree().join(finalDirectory(directory), name));
}

bool Win32Files::onMappedDrive(HANDLE file) {
  const std::string reached = finalPath(file);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // The root is made final like the file's path, so a drive mapped to a link still matches the
    // files below it. Letters without a root are passed over.
    const auto& root = names_.drives().root(letter);
    if (root && names_.drives().below(finalDirectory(*root), reached)) return true;
  }
  return false;
}

Result<Opened> Win32Files::openHost(const Win32Names::Resolved& target, Access access, bool writes, bool replace) {
  const DWORD desired = access == Access::Read    ? GENERIC_READ
                        : access == Access::Write ? GENERIC_WRITE
                                                  : GENERIC_READ | GENERIC_WRITE;
  std::string name = target.name;
  DWORD creation = target.exists ? OPEN_EXISTING : CREATE_NEW;
  bool inPlace = false;
  for (;;) {
    const std::string host = names_.tree().join(target.directory, name);
    // The system lets an administrator write a read-only file; the program does not.
    if (creation == OPEN_EXISTING && access != Access::Read) {
      const DWORD attributes = attributesOf(host);
      DWORD refused = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY;
      if (writes || replace) refused |= FILE_ATTRIBUTE_REPARSE_POINT;
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & refused) != 0) return Cause::AccessDenied;
    }
    if (creation == OPEN_EXISTING && replace) {
      auto alone = aloneOrRemoved(target.directory, name);
      if (!alone.ok()) return alone.cause();
      replace = false;
      if (!alone.value()) {
        creation = CREATE_NEW;
        continue;
      }
      inPlace = true;
    }
    // Other processes may read and write, as on a DOS network; none may
    // delete or rename the file while it is open here. An open that writes
    // or creates opens a link itself, never what it leads to.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (writes || creation == CREATE_NEW ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = ::CreateFileW(extended(host).c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                creation, flags, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      LARGE_INTEGER size{};
      bool refused = !::GetFileSizeEx(file, &size);
      // No write goes through a link; a read follows one to a file on a mapped drive only.
      if (!refused && reachedThroughLink(file, target.directory, name)) refused = writes || creation == CREATE_NEW || (!linksLeaveTheDrives_ && !onMappedDrive(file));
      // Given another name since it was found alone: nothing is written to it.
      if (!refused && inPlace) refused = !aloneAtOpen(file);
      if (refused) {
        ::CloseHandle(file);
        return Cause::AccessDenied;
      }
      return Opened{reinterpret_cast<Handle>(file), static_cast<std::uint32_t>(size.QuadPart)};
    }
    const DWORD error = ::GetLastError();
    if (creation == CREATE_NEW && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)) {
      // Made by another process since the lookup, and then it is opened; or
      // a name that the system holds for another file (or a link it does
      // not show), which cannot be made.
      auto again = names_.resolver().findEntry(target.directory, target.component);
      if (!again.ok() || !again.value()) return Cause::AccessDenied;
      name = again.value()->name;
      creation = OPEN_EXISTING;
      continue;
    }
    const Cause cause = causeOfSystemError(error);
    if (cause == Cause::DiskFull && creation == CREATE_NEW) return Cause::DirectoryFull;
    return cause;
  }
}

Result<bool> Win32Files::aloneOrRemoved(const std::string& directory, const std::string& name) {
  const std::string host = names_.tree().join(directory, name);
  HANDLE file = ::CreateFileW(extended(host).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastCause();
  const bool link = reachedThroughLink(file, directory, name);
  const bool alone = aloneAtOpen(file);
  ::CloseHandle(file);
  if (link) return Cause::AccessDenied;
  if (alone) return true;
  if (!::DeleteFileW(extended(host).c_str())) return lastCause();
  return false;
}

Result<void> Win32Files::close(Handle handle) {
  if (!::CloseHandle(asHandle(handle))) return lastCause();
  return {};
}

Result<std::size_t> Win32Files::readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool respectLocks) {
  HANDLE file = asHandle(handle);
  if (respectLocks && count > 0) {
    // Another process's lock shows only to one who tries to lock the same bytes.
    OVERLAPPED probe = at(offset);
    const auto length = static_cast<DWORD>(count);
    // The lock is only a probe and is released at once. A failure other than a lock violation is
    // passed over, and the read itself then reports what is wrong.
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, length, 0, &probe)) {
      OVERLAPPED release = at(offset);
      ::UnlockFileEx(file, 0, length, 0, &release);
    } else if (::GetLastError() == ERROR_LOCK_VIOLATION) {
      return Cause::LockViolation;
    }
  }
  std::size_t total = 0;
  while (total < count) {
    // The sum is made in 64 bits so that it cannot wrap: 0xFFFFFFFF plus 2 is 0x100000001.
    OVERLAPPED position = at(std::uint64_t{offset} + total);
    DWORD got = 0;
    const auto chunk = static_cast<DWORD>(std::min(count - total, kMaxTransfer));
    if (!::ReadFile(file, buffer + total, chunk, &got, &position)) {
      const DWORD error = ::GetLastError();
      // The end of the file is no failure: asking for 100 bytes where 60 are left returns 60, and
      // asking at the end returns 0.
      if (error == ERROR_HANDLE_EOF) break;
      return causeOfSystemError(error);
    }
    if (got == 0) break;
    total += got;
  }
  return total;
}

WriteOutcome Win32Files::writeAt(Handle handle, std::uint32_t offset, const std::uint8_t* bytes,
                                 std::size_t count) {
  HANDLE file = asHandle(handle);
  WriteOutcome outcome;
  // written stays valid next to a cause: if 10 of 30 bytes are down and the next call fails, the
  // outcome holds both the 10 and the cause.
  while (outcome.written < count) {
    OVERLAPPED position = at(std::uint64_t{offset} + outcome.written);
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(std::min(count - outcome.written, kMaxTransfer));
    if (!::WriteFile(file, bytes + outcome.written, chunk, &put, &position)) {
      outcome.cause = lastCause();
      break;
    }
    // A call that succeeds without taking a byte would be repeated for ever, so it ends the loop
    // as a full disk.
    if (put == 0) {
      outcome.cause = Cause::DiskFull;
      break;
    }
    outcome.written += put;
  }
  return outcome;
}

Result<void> Win32Files::truncate(Handle handle, std::uint32_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  if (!::SetFileInformationByHandle(asHandle(handle), FileEndOfFileInfo, &end, sizeof end)) return lastCause();
  return {};
}

Result<std::uint32_t> Win32Files::size(Handle handle) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(asHandle(handle), &size)) return lastCause();
  return static_cast<std::uint32_t>(size.QuadPart);
}

Result<void> Win32Files::remove(const std::string& path) {
  auto resolved = names_.resolve(path);
  if (!resolved.ok()) return resolved.cause();
  if (!resolved.value().exists) return Cause::FileNotFound;
  const std::wstring host = extended(resolved.value().path());
  const DWORD attributes = ::GetFileAttributesW(host.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastCause();
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) return Cause::AccessDenied;
  if (!::DeleteFileW(host.c_str())) return lastCause();
  return {};
}

// The length alone tells a root from other folders: "C:\" has three characters and loses its
// backslash, while "C:\DOS" has six and goes through unchanged.
Result<std::vector<std::string>> Win32Files::findFiles(const std::string& directory,
                                                      const std::string& pattern) {
  // The root "C:\" is the drive "C:".
  auto found = names_.resolver().hostDirectory(std::string_view(directory).substr(0, directory.size() == 3 ? 2 : directory.size()));
  if (!found.ok()) return found.cause();
  return names_.resolver().search(*found.value(), pattern);
}

}  // namespace tiercopy::platform::win32
