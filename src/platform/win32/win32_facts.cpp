#include "platform/win32/win32_facts.hpp"

#include <windows.h>

#include "platform/win32/system_error_cause.hpp"
#include "platform/win32/win32_tree.hpp"

namespace tiercopy::platform::win32 {

Result<FileFacts> Win32Facts::describe(const std::string& path) {
  auto resolved = names_.resolve(path);
  if (!resolved.ok()) return resolved.cause();
  FileFacts facts;
  facts.hostPath = resolved.value().path();
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!resolved.value().exists ||
      !::GetFileAttributesExW(extended(facts.hostPath).c_str(), GetFileExInfoStandard, &data)) {
    // A missing file is created in its directory unless that is read-only
    // to this process; only a try would tell, and a try changes the node.
    return facts;
  }
  const DWORD attributes = data.dwFileAttributes;
  facts.exists = true;
  facts.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.regular = !facts.directory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
  facts.readOnly = facts.regular && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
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
  if (facts.directory || facts.readOnly) facts.removing = Cause::AccessDenied;
  return facts;
}

}  // namespace tiercopy::platform::win32
