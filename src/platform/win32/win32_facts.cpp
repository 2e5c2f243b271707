#include "platform/win32/win32_facts.hpp"

#include <windows.h>

#include "platform/win32/system_error_cause.hpp"
#include "platform/win32/wide_text.hpp"
#include "platform/win32/win32_tree.hpp"

namespace tiercopy::platform::win32 {

Result<FileFacts> Win32Facts::describe(const std::string& path) {
  auto resolved = names_.resolve(path);
  if (!resolved.ok()) return resolved.cause();
  return factsOf(resolved.value().path(), resolved.value().exists);
}

Result<FileFacts> Win32Facts::describeHost(const std::string& hostPath) {
  const std::string full = utf8FromWide(fullPath(wideFromUtf8(hostPath)));
  const auto split = full.find_last_of("\\/");
  if (split != std::string::npos && split + 1 < full.size()) {
    const std::string folder = full.substr(0, split == 2 ? 3 : split);
    const DWORD attributes = ::GetFileAttributesW(extended(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Cause::PathNotFound;
  }
  return factsOf(full, true);
}

Result<std::vector<std::string>> Win32Facts::listHost(const std::string& hostDirectory) {
  return entryPaths(names_.tree(), hostDirectory);
}

FileFacts Win32Facts::factsOf(const std::string& hostPath, bool exists) {
  FileFacts facts;
  facts.hostPath = hostPath;
  facts.realPath = finalPathOf(hostPath);
  if (const auto split = hostPath.find_last_of("\\/"); facts.realPath == hostPath && split != std::string::npos) {
    // Nothing there to open: the links of its folder are followed all the same.
    facts.realPath = names_.tree().join(finalPathOf(hostPath.substr(0, split == 2 ? 3 : split)), hostPath.substr(split + 1));
  }
  ULARGE_INTEGER free{};
  const std::string folder = facts.hostPath.substr(0, facts.hostPath.find_last_of("\\/") + 1);
  if (::GetDiskFreeSpaceExW(extended(folder).c_str(), &free, nullptr, nullptr)) facts.freeBytes = free.QuadPart;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!exists ||
      !::GetFileAttributesExW(extended(facts.hostPath).c_str(), GetFileExInfoStandard, &data)) {
    // A missing file is created in its directory unless that is read-only
    // to this process; only a try would tell, and a try changes the node.
    return facts;
  }
  const DWORD attributes = data.dwFileAttributes;
  facts.exists = true;
  facts.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  facts.regular = !facts.directory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
  facts.readOnly = facts.regular && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  facts.hidden = facts.regular && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  facts.system = facts.regular && (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
  facts.size = facts.regular ? data.nFileSizeLow : 0;
  if (facts.regular) {
    HANDLE file = ::CreateFileW(extended(facts.hostPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    if (file != INVALID_HANDLE_VALUE) {
      facts.otherNames = ::GetFileInformationByHandle(file, &information) && information.nNumberOfLinks > 1;
      ::CloseHandle(file);
    }
  }
  // The same refusals as open and remove give.
  if (!facts.regular || facts.readOnly) facts.opening = Cause::AccessDenied;
  // Another program holding the file open refuses a run what it does not
  // share: an open that reads, one that writes, a delete. Each is tried as
  // a run would ask for it, shared as a run shares, and closed at once: an
  // open changes no byte and no time of the file, and nothing is deleted.
  auto heldAgainst = [&](DWORD access, DWORD sharing) {
    HANDLE probe = ::CreateFileW(extended(facts.hostPath).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      ::CloseHandle(probe);
      return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
  };
  constexpr DWORD kRunSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  if (facts.regular && !facts.opening &&
      (heldAgainst(GENERIC_READ, kRunSharing) || heldAgainst(FILE_WRITE_DATA, kRunSharing))) {
    facts.opening = Cause::SharingViolation;
  }
  if (facts.directory || facts.readOnly) {
    facts.removing = Cause::AccessDenied;
  } else if (facts.regular && heldAgainst(DELETE, kRunSharing | FILE_SHARE_DELETE)) {
    facts.removing = Cause::SharingViolation;
  }
  return facts;
}

}  // namespace tiercopy::platform::win32
