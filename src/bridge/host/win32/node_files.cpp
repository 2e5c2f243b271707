/*
 * Does the bridge's file work through the Windows API, taking UTF-8 paths and turning them to
 * UTF-16 at each call. Captures and node locks stay open as handles in one table; callers hold
 * only their numbers, and closing the handle is what gives up a capture or a lock. How a file is
 * opened carries meaning: the sharing mode shows whether an earlier run still writes, and a locked
 * byte shows whether another bridge serves the node. The path helpers at the end work on text and
 * need no existing file.
 */
#include "bridge/host/win32/node_files.hpp"

#include "bridge/host/win32/text.hpp"

namespace tiercopy::bridge::win32 {

namespace {

// Call it straight after the call that failed: any other API call may replace the code.
std::string lastProblem() { return errorText(::GetLastError()); }

// Reads from the file's start wherever its pointer stands, since each read names its offset. With
// a limit of 10000 it asks for 8192 bytes, then 1808. An error ends it as the file's end does,
// with what was read so far.
std::string readAll(HANDLE file, std::size_t limit) {
  std::string bytes;
  char buffer[8192];
  while (bytes.size() < limit) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(bytes.size());
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(std::min(sizeof buffer, limit - bytes.size()));
    if (!::ReadFile(file, buffer, want, &got, &at) || got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

// Nothing means the directory could not be searched, which NodeService::look takes as gone; an
// empty list is a directory without entries.
std::optional<std::vector<std::string>> Files::list(const std::string& directory) {
  WIN32_FIND_DATAW entry;
  HANDLE search = ::FindFirstFileExW(wide(join(directory, "*")).c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::string> names;
  do {
    std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrow(name));
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return names;
}

bool Files::isDirectory(const std::string& path) {
  DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  // The invalid value has every bit set, the directory bit too, so it is ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Any entry that is there and is no directory passes; neither its ending nor its content is looked
// at.
bool Files::isExecutable(const std::string& path) {
  DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bridge::HostResult<> Files::rename(const std::string& from, const std::string& to) {
  // Replaces a file already at `to`. Without leave to copy, a move to another volume fails rather
  // than becoming a copy.
  if (::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
  return lastProblem();
}

bridge::HostResult<> Files::remove(const std::string& path) {
  const std::wstring name = wide(path);
  // Directories and files need different calls. A missing path falls to DeleteFileW, whose error
  // is then the one returned.
  DWORD attributes = ::GetFileAttributesW(name.c_str());
  const bool directory = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  // A directory link goes as a directory does, leaving what it leads to.
  if (directory ? ::RemoveDirectoryW(name.c_str()) : ::DeleteFileW(name.c_str())) return {};
  return lastProblem();
}

std::optional<std::string> Files::readStart(const std::string& path, std::size_t limit) {
  // Sharing everything lets this open a file that another process is writing, and hinders nobody
  // meanwhile.
  HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes = readAll(file, limit);
  ::CloseHandle(file);
  return bytes;
}

namespace {

// Writing is left out on purpose. openPlain asks for write access, so it fails with a sharing
// violation while a run still holds the file, and openEarlierCapture reports that as Busy.
constexpr DWORD kCaptureSharing = FILE_SHARE_READ | FILE_SHARE_DELETE;

// A file of one name at `path` itself, no reparse point followed; an invalid
// handle and the problem for anything else (or the system's error code in
// `error`).
HANDLE openPlain(const std::string& path, DWORD sharing, DWORD disposition, std::string& problem, DWORD& error) {
  HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, disposition,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = ::GetLastError();
    problem = errorText(error);
    return file;
  }
  // Asked of the open handle and not of the path, so what is checked is the very file that is
  // handed back.
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
      information.nNumberOfLinks != 1) {
    ::CloseHandle(file);
    // Zero keeps this apart from a system error, so a caller cannot take it for a sharing
    // violation.
    error = 0;
    problem = "not a plain file";
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

// A new file that nothing stands in the place of: CREATE_NEW refuses any
// name that is there, a link included.
HANDLE createFresh(const std::string& path, DWORD sharing) {
  return ::CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bridge::HostResult<> writeAll(HANDLE file, std::string_view bytes) {
  DWORD put = 0;
  // Empty text succeeds without a write; NodeService::refuse makes its empty done marker so.
  if (!bytes.empty() && !::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr))
    return lastProblem();
  return {};
}

// The node lock is one byte far beyond the file's text, so that a second
// bridge can still read who holds it.
constexpr DWORD kLockOffset = 0x40000000;

}  // namespace

bridge::EntryFacts Files::facts(const std::string& path) {
  using Kind = bridge::EntryFacts::Kind;
  bridge::EntryFacts facts;
  const std::wstring name = wide(path);
  DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return facts;
  // Tested before the directory bit, because a directory link carries both.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    facts.kind = Kind::Link;
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    facts.kind = Kind::Directory;
  } else {
    facts.kind = Kind::File;
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      // Only a refusal of access counts as unreadable. A file that another process holds without
      // sharing still counts as readable.
      facts.readable = ::GetLastError() != ERROR_ACCESS_DENIED;
    } else {
      BY_HANDLE_FILE_INFORMATION information;
      facts.otherNames = ::GetFileInformationByHandle(file, &information) && information.nNumberOfLinks > 1;
      ::CloseHandle(file);
    }
  }
  return facts;
}

bridge::HostResult<> Files::createFile(const std::string& path, std::string_view bytes) {
  HANDLE file = createFresh(path, FILE_SHARE_READ);
  if (file == INVALID_HANDLE_VALUE) return lastProblem();
  // The problem's text is made inside writeAll, before closing the handle can change the error
  // code.
  auto written = writeAll(file, bytes);
  ::CloseHandle(file);
  return written;
}

bridge::CaptureHandle Files::keep(HANDLE file) {
  // Numbers count up and are not used twice, so one already closed finds nothing instead of
  // another's file.
  const bridge::CaptureHandle handle = next_++;
  handles_[handle] = file;
  return handle;
}

// The bridge's handle shares reading and deleting but not writing. A run gets
// a duplicate as its standard output, so while that run lasts, also past the
// bridge that started it, another open for writing is a sharing violation.
bridge::CaptureOpen Files::createCapture(const std::string& path) {
  bridge::CaptureOpen result;
  HANDLE file = createFresh(path, kCaptureSharing);
  if (file == INVALID_HANDLE_VALUE) {
    result.problem = lastProblem();
    return result;
  }
  result.state = bridge::CaptureOpen::State::Held;
  result.handle = keep(file);
  return result;
}

bridge::CaptureOpen Files::openEarlierCapture(const std::string& path) {
  bridge::CaptureOpen result;
  DWORD error = 0;
  HANDLE file = openPlain(path, kCaptureSharing, OPEN_EXISTING, result.problem, error);
  if (file == INVALID_HANDLE_VALUE) {
    // Any other failure leaves the state at its initial value, with the reason in `problem`.
    if (error == ERROR_SHARING_VIOLATION) result.state = bridge::CaptureOpen::State::Busy;
    return result;
  }
  result.state = bridge::CaptureOpen::State::Held;
  result.handle = keep(file);
  return result;
}

// The lock file stays: removing it would let a second bridge lock a new file
// while the first still holds the old one.
bridge::NodeLock Files::lockNode(const std::string& path) {
  bridge::NodeLock result;
  DWORD error = 0;
  // Deleting it stays possible, so that the node directory can be removed.
  HANDLE file = openPlain(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_ALWAYS, result.problem,
                          error);
  if (file == INVALID_HANDLE_VALUE) return result;
  // Windows keeps other handles from reading locked bytes, so the lock must not cover the text. A
  // range past the file's end may be locked and does not make the file grow.
  OVERLAPPED at{};
  at.Offset = kLockOffset;
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    if (::GetLastError() == ERROR_LOCK_VIOLATION || ::GetLastError() == ERROR_IO_PENDING) {
      result.state = bridge::NodeLock::State::Others;
      // The holder wrote its process number at the start of the file; 64 bytes are ample for it.
      result.holder = readAll(file, 64);
    } else {
      result.problem = lastProblem();
    }
    ::CloseHandle(file);
    return result;
  }
  LARGE_INTEGER start{};
  const std::string pid = std::to_string(::GetCurrentProcessId()) + "\r\n";
  // Emptied first, so that a shorter number leaves no bytes of a longer earlier one behind it.
  // This comes after the lock, so a bridge that fails to get it never changes the holder's text.
  bridge::HostResult<> written = ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && ::SetEndOfFile(file)
                                      ? writeAll(file, pid)
                                      : bridge::HostResult<>(lastProblem());
  if (!written.ok()) {
    ::CloseHandle(file);
    result.problem = written.error();
    return result;
  }
  // The lock lasts as long as this handle is open, so it is kept in the table until unlockNode.
  result.state = bridge::NodeLock::State::Ours;
  result.handle = keep(file);
  return result;
}

// Locks sit in the same table as captures, and closing the handle releases the locked byte.
void Files::unlockNode(bridge::LockHandle handle) { closeCapture(handle); }

HANDLE Files::system(bridge::CaptureHandle handle) const {
  auto found = handles_.find(handle);
  return found == handles_.end() ? INVALID_HANDLE_VALUE : found->second;
}

bridge::HostResult<> Files::appendCapture(bridge::CaptureHandle handle, std::string_view bytes) {
  HANDLE file = system(handle);
  LARGE_INTEGER none{};
  // Moves to the end first, since the file's pointer may stand anywhere after a read.
  if (!::SetFilePointerEx(file, none, nullptr, FILE_END)) return lastProblem();
  DWORD put = 0;
  if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr)) return lastProblem();
  return {};
}

std::string Files::readCapture(bridge::CaptureHandle handle, std::size_t limit) {
  return readAll(system(handle), limit);
}

void Files::closeCapture(bridge::CaptureHandle handle) {
  auto found = handles_.find(handle);
  // An unknown or already closed number is ignored.
  if (found == handles_.end()) return;
  ::CloseHandle(found->second);
  handles_.erase(found);
}

std::string Files::join(const std::string& directory, const std::string& name) {
  // "C:\" and "A" give "C:\A", "C:\NODE1" and "A" give "C:\NODE1\A", and an empty directory gives
  // the name alone.
  if (directory.empty() || directory.back() == '\\' || directory.back() == '/') return directory + name;
  return directory + "\\" + name;
}

std::string Files::absolute(const std::string& path, const std::string& base) {
  std::wstring whole = wide(path);
  // A drive letter or a leading separator keeps `base` out: "n1" on "D:\nodes" becomes
  // "D:\nodes\n1", while "\n1" goes to the system as it is.
  const bool rooted = (whole.size() >= 2 && whole[1] == L':') || (!whole.empty() && isSeparator(whole[0]));
  if (!rooted && !base.empty()) whole = wide(join(base, path));
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = ::GetFullPathNameW(whole.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
  // When the buffer is too small, the length returned is the size needed, so the path is then kept
  // as it was put together.
  std::wstring full = length > 0 && length < std::size(buffer) ? std::wstring(buffer, length) : whole;
  // No trailing separator, except for a drive's root ("C:\").
  while (full.size() > 3 && isSeparator(full.back())) full.pop_back();
  return narrow(full);
}

std::string Files::directoryOf(const std::string& path) {
  auto slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  // "C:\NODE1" gives "C:\" with its separator, because "C:" alone means the current directory of
  // that drive.
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, slash);
}

// Compares text without regard to case and resolves nothing, so both paths should be absolute
// already. A folder is within itself.
bool Files::within(const std::string& path, const std::string& folder) {
  std::wstring inner = wide(path);
  std::wstring outer = wide(folder);
  while (!outer.empty() && isSeparator(outer.back())) outer.pop_back();
  if (inner.size() < outer.size()) return false;
  if (::CompareStringOrdinal(inner.data(), static_cast<int>(outer.size()), outer.data(),
                             static_cast<int>(outer.size()), TRUE) != CSTR_EQUAL)
    return false;
  // The prefix must end where a part ends: "C:\NODES1" starts with "C:\NODES", but the next
  // character is '1' and not a separator.
  return inner.size() == outer.size() || isSeparator(inner[outer.size()]);
}

std::string Files::ownDirectory() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = ::GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  // A length that fills the buffer means the path was cut short.
  if (length == 0 || length >= std::size(buffer)) return ".";
  return directoryOf(narrow(std::wstring(buffer, length)));
}

}  // namespace tiercopy::bridge::win32
