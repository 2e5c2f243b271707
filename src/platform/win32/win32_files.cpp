#include "platform/win32/win32_files.hpp"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "platform/dos_name.hpp"
#include "platform/win32/system_error_cause.hpp"
#include "platform/win32/wide_text.hpp"

namespace tiercopy::platform::win32 {

namespace {

HANDLE asHandle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

Cause lastCause() { return causeOfSystemError(::GetLastError()); }

bool sameName(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

bool isDriveRoot(std::wstring_view path) { return path.size() == 3 && path[1] == L':' && path[2] == L'\\'; }

// Every call gets the \\?\ form: no length limit, and a DOS name such as CON
// or NUL is a file like any other, as on every other host.
std::wstring extended(const std::wstring& path) {
  if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2);
  return L"\\\\?\\" + path;
}

// A full host path without the \\?\ form and without a trailing backslash
// (except at a drive root).
std::wstring fullPath(const std::wstring& path) {
  std::wstring full = path;
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size != 0) {
    full.assign(size, L'\0');
    full.resize(::GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  }
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    full = L"\\\\" + full.substr(8);
  } else if (full.rfind(L"\\\\?\\", 0) == 0) {
    full = full.substr(4);
  }
  while (full.size() > 1 && full.back() == L'\\' && !isDriveRoot(full)) full.pop_back();
  return full;
}

std::wstring joinHost(const std::wstring& directory, std::wstring_view name) {
  std::wstring path = directory;
  if (path.empty() || path.back() != L'\\') path += L'\\';
  path += name;
  return path;
}

// The part of path below root, or nothing when root does not hold it.
std::optional<std::wstring> below(const std::wstring& root, const std::wstring& path) {
  if (root.back() == L'\\') {
    if (path.size() >= root.size() && sameName(std::wstring_view(path).substr(0, root.size()), root)) {
      return path.substr(root.size());
    }
    return std::nullopt;
  }
  if (sameName(path, root)) return std::wstring();
  if (path.size() > root.size() && path[root.size()] == L'\\' &&
      sameName(std::wstring_view(path).substr(0, root.size()), root)) {
    return path.substr(root.size() + 1);
  }
  return std::nullopt;
}

DWORD attributesOf(const std::wstring& path) { return ::GetFileAttributesW(extended(path).c_str()); }

bool isDirectory(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The offset of a positioned call.
OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(offset);
  overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return overlapped;
}

// What one call may move; the program never asks for more at once.
constexpr std::size_t kMaxTransfer = 1u << 30;

// Shows every entry of a directory to visit; the cause when the directory
// cannot be listed (an empty one is no failure).
template <class Visit>
std::optional<Cause> forEachEntry(const std::wstring& directory, Visit&& visit) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileExW(extended(joinHost(directory, L"*")).c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return std::nullopt;
    return causeOfSystemError(error);
  }
  do {
    visit(data);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return std::nullopt;
}

}  // namespace

Win32Files::Win32Files(std::map<char, std::string> drives, const std::string& workingDirectory)
    : workingDirectory_(fullPath(wideFromUtf8(workingDirectory))) {
  // An empty value still maps its letter, onto nothing.
  for (const auto& [letter, path] : drives) drives_[letter] = path.empty() ? std::wstring() : fullPath(wideFromUtf8(path));
}

std::map<char, std::string> Win32Files::drivesFromEnvironment() {
  constexpr std::wstring_view kPrefix = L"TIERCOPY_DRIVE_";
  std::map<char, std::string> drives;
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) return drives;
  // Variable names on this system are not case-sensitive.
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    std::wstring_view variable(entry);
    if (variable.size() < kPrefix.size() + 2 || !sameName(variable.substr(0, kPrefix.size()), kPrefix)) continue;
    wchar_t letter = variable[kPrefix.size()];
    if (letter >= L'a' && letter <= L'z') letter = static_cast<wchar_t>(letter - L'a' + L'A');
    if (letter < L'A' || letter > L'Z' || variable[kPrefix.size() + 1] != L'=') continue;
    drives[static_cast<char>(letter)] = utf8FromWide(variable.substr(kPrefix.size() + 2));
  }
  ::FreeEnvironmentStringsW(block);
  return drives;
}

const std::optional<std::wstring>& Win32Files::driveRoot(char drive) {
  if (auto known = roots_.find(drive); known != roots_.end()) return known->second;
  std::optional<std::wstring> root;
  if (drives_.empty()) {
    const std::wstring letterRoot{static_cast<wchar_t>(drive), L':', L'\\'};
    const UINT type = ::GetDriveTypeW(letterRoot.c_str());
    if (type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN) root = letterRoot;
  } else if (auto it = drives_.find(drive);
             it != drives_.end() && !it->second.empty() && isDirectory(attributesOf(it->second))) {
    root = it->second;
  }
  return roots_[drive] = std::move(root);
}

std::optional<char> Win32Files::currentDrive() {
  if (currentDrive_) return *currentDrive_;
  std::optional<char> best;
  if (drives_.empty()) {
    // A UNC working directory lies on no drive.
    wchar_t letter = workingDirectory_.size() >= 2 && workingDirectory_[1] == L':' ? workingDirectory_[0] : 0;
    if (letter >= L'a' && letter <= L'z') letter = static_cast<wchar_t>(letter - L'a' + L'A');
    if (letter >= L'A' && letter <= L'Z' && driveRoot(static_cast<char>(letter))) best = static_cast<char>(letter);
  } else {
    std::size_t bestDepth = 0;
    for (const auto& [letter, path] : drives_) {
      const auto& root = driveRoot(letter);
      if (!root || !below(*root, workingDirectory_)) continue;
      if (!best || root->size() > bestDepth) {
        best = letter;
        bestDepth = root->size();
      }
    }
  }
  currentDrive_ = best;
  return best;
}

std::optional<std::string> Win32Files::dosDirectory(const std::wstring& root, const std::wstring& path) {
  auto rest = below(root, path);
  if (!rest) return std::nullopt;
  std::string dos;
  std::size_t start = 0;
  while (start < rest->size()) {
    auto end = rest->find(L'\\', start);
    if (end == std::wstring::npos) end = rest->size();
    auto bytes = oemFromWide(std::wstring_view(*rest).substr(start, end - start));
    auto form = bytes ? shapeComponent(*bytes) : std::nullopt;
    if (!form) return std::nullopt;
    if (!dos.empty()) dos += '\\';
    dos += *form;
    start = end + 1;
  }
  return dos;
}

std::optional<std::string> Win32Files::currentDirectory(char drive) {
  if (auto known = currentDirectories_.find(drive); known != currentDirectories_.end()) return known->second;
  auto& answer = currentDirectories_[drive];
  const auto& root = driveRoot(drive);
  if (!root) return answer = std::nullopt;
  if (currentDrive() == drive) return answer = dosDirectory(*root, workingDirectory_);
  if (!drives_.empty()) return answer = std::string();
  // The system keeps a current directory for every drive.
  return answer = dosDirectory(*root, fullPath(std::wstring{static_cast<wchar_t>(drive), L':'}));
}

Result<std::optional<std::wstring>> Win32Files::findEntry(const std::wstring& directory,
                                                          const std::string& component) {
  const std::wstring wide = wideFromOem(component);
  if (!hasWildcard(component)) {
    // The system matches without regard to case, and also by its short names,
    // which do not count here.
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileExW(extended(joinHost(directory, wide)).c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, 0);
    if (find != INVALID_HANDLE_VALUE) {
      ::FindClose(find);
      if (sameName(data.cFileName, wide)) return std::optional<std::wstring>(data.cFileName);
    } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) {
      return causeOfSystemError(error);
    }
  }
  std::optional<std::wstring> best;
  auto cause = forEachEntry(directory, [&](const WIN32_FIND_DATAW& data) {
    std::wstring_view name = data.cFileName;
    auto bytes = oemFromWide(name);
    if (bytes && hasDosForm(*bytes, component) && (!best || name < *best)) best = std::wstring(name);
  });
  if (cause) return *cause;
  return best;
}

std::wstring Win32Files::Resolved::path() const { return name.empty() ? directory : joinHost(directory, name); }

Result<Win32Files::Resolved> Win32Files::resolve(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return Cause::PathNotFound;
  const auto& root = driveRoot(path[0]);
  if (!root) return Cause::PathNotFound;
  std::wstring host = *root;
  std::size_t start = 3;
  // The directory part is usually known already, from an earlier name.
  if (auto split = path.rfind('\\'); split > 2) {
    if (auto known = directories_.find(std::string_view(path).substr(0, split)); known != directories_.end()) {
      host = known->second;
      start = split + 1;
    }
  }
  for (;;) {
    auto end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    const bool last = end == path.size();
    if (component.empty()) {
      if (!last) return Cause::PathNotFound;
      return Resolved{host, {}, {}, true};
    }
    if (!last) {
      if (auto known = directories_.find(std::string_view(path).substr(0, end)); known != directories_.end()) {
        host = known->second;
        start = end + 1;
        continue;
      }
    }
    auto found = findEntry(host, component);
    if (!found.ok()) return found.cause();
    const auto& entry = found.value();
    if (last) {
      const bool exists = entry.has_value();
      return Resolved{host, exists ? *entry : wideFromOem(component), std::move(component), exists};
    }
    if (!entry) return Cause::PathNotFound;
    host = joinHost(host, *entry);
    if (!isDirectory(attributesOf(host))) return Cause::PathNotFound;
    directories_[path.substr(0, end)] = host;
    start = end + 1;
  }
}

Result<Opened> Win32Files::open(const std::string& path, Access access, Sharing, Disposition disposition) {
  auto resolved = resolve(path);
  if (!resolved.ok()) return resolved.cause();
  // What the rules here do not find is missing, even where the system would
  // take the name for another file's short name.
  if (!resolved.value().exists && disposition == Disposition::OpenExisting) return Cause::FileNotFound;
  return openHost(resolved.value(), access);
}

Result<Opened> Win32Files::openHost(const Resolved& target, Access access) {
  const DWORD desired = access == Access::Read    ? GENERIC_READ
                        : access == Access::Write ? GENERIC_WRITE
                                                  : GENERIC_READ | GENERIC_WRITE;
  std::wstring host = target.path();
  DWORD creation = target.exists ? OPEN_EXISTING : CREATE_NEW;
  for (;;) {
    // The system lets an administrator write a read-only file; the program does not.
    if (creation == OPEN_EXISTING && access != Access::Read) {
      const DWORD attributes = attributesOf(host);
      if (attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return Cause::AccessDenied;
      }
    }
    // Other processes may read and write, as on a DOS network; none may
    // delete or rename the file while it is open here.
    HANDLE file = ::CreateFileW(extended(host).c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      LARGE_INTEGER size{};
      if (!::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        return Cause::AccessDenied;
      }
      return Opened{reinterpret_cast<Handle>(file), static_cast<std::uint32_t>(size.QuadPart)};
    }
    const DWORD error = ::GetLastError();
    if (creation == CREATE_NEW && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)) {
      // Made by another process since the lookup, and then it is opened; or
      // a name that the system holds for another file, which cannot be made.
      auto again = findEntry(target.directory, target.component);
      if (!again.ok() || !again.value()) return Cause::AccessDenied;
      host = joinHost(target.directory, *again.value());
      creation = OPEN_EXISTING;
      continue;
    }
    const Cause cause = causeOfSystemError(error);
    if (cause == Cause::DiskFull && creation == CREATE_NEW) return Cause::DirectoryFull;
    return cause;
  }
}

std::optional<Cause> Win32Files::close(Handle handle) {
  if (!::CloseHandle(asHandle(handle))) return lastCause();
  return std::nullopt;
}

Result<std::size_t> Win32Files::readAt(Handle handle, std::uint32_t offset, std::uint8_t* buffer,
                                       std::size_t count, bool respectLocks) {
  HANDLE file = asHandle(handle);
  if (respectLocks && count > 0) {
    // Another process's lock shows only to one who tries to lock the same bytes.
    OVERLAPPED probe = at(offset);
    const auto length = static_cast<DWORD>(count);
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, length, 0, &probe)) {
      OVERLAPPED release = at(offset);
      ::UnlockFileEx(file, 0, length, 0, &release);
    } else if (::GetLastError() == ERROR_LOCK_VIOLATION) {
      return Cause::LockViolation;
    }
  }
  std::size_t total = 0;
  while (total < count) {
    OVERLAPPED position = at(std::uint64_t{offset} + total);
    DWORD got = 0;
    const auto chunk = static_cast<DWORD>(std::min(count - total, kMaxTransfer));
    if (!::ReadFile(file, buffer + total, chunk, &got, &position)) {
      const DWORD error = ::GetLastError();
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
  while (outcome.written < count) {
    OVERLAPPED position = at(std::uint64_t{offset} + outcome.written);
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(std::min(count - outcome.written, kMaxTransfer));
    if (!::WriteFile(file, bytes + outcome.written, chunk, &put, &position)) {
      outcome.cause = lastCause();
      break;
    }
    if (put == 0) {
      outcome.cause = Cause::DiskFull;
      break;
    }
    outcome.written += put;
  }
  return outcome;
}

std::optional<Cause> Win32Files::truncate(Handle handle, std::uint32_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  if (!::SetFileInformationByHandle(asHandle(handle), FileEndOfFileInfo, &end, sizeof end)) return lastCause();
  return std::nullopt;
}

Result<std::uint32_t> Win32Files::size(Handle handle) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(asHandle(handle), &size)) return lastCause();
  return static_cast<std::uint32_t>(size.QuadPart);
}

std::optional<Cause> Win32Files::remove(const std::string& path) {
  auto resolved = resolve(path);
  if (!resolved.ok()) return resolved.cause();
  if (!resolved.value().exists) return Cause::FileNotFound;
  const std::wstring host = extended(resolved.value().path());
  const DWORD attributes = ::GetFileAttributesW(host.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastCause();
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) return Cause::AccessDenied;
  if (!::DeleteFileW(host.c_str())) return lastCause();
  return std::nullopt;
}

Result<std::vector<std::string>> Win32Files::findFiles(const std::string& directory,
                                                      const std::string& pattern) {
  auto resolved = resolve(directory.size() == 3 ? directory : directory + "\\");
  if (!resolved.ok()) return resolved.cause();
  // A DOS search for normal files sees neither directories nor hidden or system files.
  constexpr DWORD kUnseen = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_DEVICE;
  std::vector<std::pair<std::wstring, std::string>> found;  // host name, DOS form
  auto cause = forEachEntry(resolved.value().path(), [&](const WIN32_FIND_DATAW& data) {
    if ((data.dwFileAttributes & kUnseen) != 0) return;
    auto bytes = oemFromWide(data.cFileName);
    auto form = bytes ? shapeComponent(*bytes) : std::nullopt;
    if (form && matchesPattern(*form, pattern)) found.emplace_back(data.cFileName, std::move(*form));
  });
  if (cause) return *cause;
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [name, form] : found) names.push_back(std::move(form));
  return names;
}

}  // namespace tiercopy::platform::win32
