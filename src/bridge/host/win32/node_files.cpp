#include "bridge/host/win32/node_files.hpp"

#include "bridge/host/win32/text.hpp"

namespace tiercopy::bridge::win32 {

namespace {

bridge::Problem lastProblem() { return errorText(::GetLastError()); }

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
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Files::isExecutable(const std::string& path) {
  DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bridge::Problem Files::rename(const std::string& from, const std::string& to) {
  if (::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return std::nullopt;
  return lastProblem();
}

bridge::Problem Files::remove(const std::string& path) {
  if (::DeleteFileW(wide(path).c_str())) return std::nullopt;
  return lastProblem();
}

std::optional<std::string> Files::readStart(const std::string& path, std::size_t limit) {
  HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes = readAll(file, limit);
  ::CloseHandle(file);
  return bytes;
}

// The bridge's handle shares reading and deleting but not writing. A run gets
// a duplicate as its standard output, so while that run lasts, also past the
// bridge that started it, another open for writing is a sharing violation.
bridge::CaptureOpen Files::openCapture(const std::string& path) {
  bridge::CaptureOpen result;
  const std::wstring name = wide(path);
  DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    result.problem = "a link is in its place";  // never followed out of the node
    return result;
  }
  HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_SHARING_VIOLATION) {
      result.state = bridge::CaptureOpen::State::Busy;
    } else {
      result.problem = *lastProblem();
    }
    return result;
  }
  result.state = bridge::CaptureOpen::State::Held;
  result.handle = next_++;
  captures_[result.handle] = file;
  return result;
}

HANDLE Files::system(bridge::CaptureHandle handle) const {
  auto found = captures_.find(handle);
  return found == captures_.end() ? INVALID_HANDLE_VALUE : found->second;
}

bridge::Problem Files::emptyCapture(bridge::CaptureHandle handle) {
  HANDLE file = system(handle);
  LARGE_INTEGER start{};
  if (::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && ::SetEndOfFile(file)) return std::nullopt;
  return lastProblem();
}

bridge::Problem Files::appendCapture(bridge::CaptureHandle handle, std::string_view bytes) {
  HANDLE file = system(handle);
  LARGE_INTEGER none{};
  if (!::SetFilePointerEx(file, none, nullptr, FILE_END)) return lastProblem();
  DWORD put = 0;
  if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr)) return lastProblem();
  return std::nullopt;
}

std::string Files::readCapture(bridge::CaptureHandle handle, std::size_t limit) {
  return readAll(system(handle), limit);
}

void Files::closeCapture(bridge::CaptureHandle handle) {
  auto found = captures_.find(handle);
  if (found == captures_.end()) return;
  ::CloseHandle(found->second);
  captures_.erase(found);
}

std::string Files::join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '\\' || directory.back() == '/') return directory + name;
  return directory + "\\" + name;
}

std::string Files::absolute(const std::string& path, const std::string& base) {
  std::wstring whole = wide(path);
  const bool rooted = (whole.size() >= 2 && whole[1] == L':') || (!whole.empty() && isSeparator(whole[0]));
  if (!rooted && !base.empty()) whole = wide(join(base, path));
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = ::GetFullPathNameW(whole.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
  std::wstring full = length > 0 && length < std::size(buffer) ? std::wstring(buffer, length) : whole;
  // No trailing separator, except for a drive's root ("C:\").
  while (full.size() > 3 && isSeparator(full.back())) full.pop_back();
  return narrow(full);
}

std::string Files::directoryOf(const std::string& path) {
  auto slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, slash);
}

std::string Files::ownDirectory() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = ::GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  if (length == 0 || length >= std::size(buffer)) return ".";
  return directoryOf(narrow(std::wstring(buffer, length)));
}

}  // namespace tiercopy::bridge::win32
