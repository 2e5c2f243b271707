/*
 * Puts folder and file questions to the Windows API and turns the answers into UTF-8 paths, entry
 * kinds and causes. Paths arrive in UTF-8 and go through extended just before a call that opens,
 * searches or queries a file; fullPath and finalPath take that prefix off again. Listing and
 * single lookups share kindOfAttributes and isNotFound, so both classify entries and absences
 * alike. The object's only state is the last component converted from OEM bytes, which exactEntry
 * and isExactName share through wideComponent.
 */
#include "platform/win32/win32_tree.hpp"

#include <windows.h>

#include "platform/ascii.hpp"
#include "platform/win32/system_error_cause.hpp"
#include "platform/win32/wide_text.hpp"

namespace tiercopy::platform::win32 {

namespace {

// Ordinal comparison ignores case without consulting the user's locale. The lengths are passed
// explicitly because a view need not end in a terminator.
bool sameWide(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

bool isDriveRoot(std::wstring_view path) { return path.size() == 3 && path[1] == L':' && path[2] == L'\\'; }

DWORD attributesOf(const std::string& path) { return ::GetFileAttributesW(extended(path).c_str()); }

// The order of the tests matters. INVALID_FILE_ATTRIBUTES has every bit set, so it would pass for
// a directory if it were not tested first, and a hidden folder must still come out as Directory,
// not Other.
EntryKind kindOfAttributes(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Directory;
  // A DOS search for normal files sees neither hidden nor system files.
  if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return EntryKind::Other;
  }
  return EntryKind::Regular;
}

// ERROR_PATH_NOT_FOUND is not in this set, so a search in a folder that does not exist is reported
// as a failure, not as an empty result.
bool isNotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES; }

}  // namespace

// Behind this prefix the system takes the path literally, so it must already be full, with
// backslashes and no "." or ".." parts. A path that already has the prefix must not come in: its
// two leading backslashes would be read as a UNC path.
std::wstring extended(const std::string& path) {
  const std::wstring wide = wideFromUtf8(path);
  // \\server\share becomes \\?\UNC\server\share: the two leading backslashes give way to the
  // prefix.
  if (wide.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + wide.substr(2);
  return L"\\\\?\\" + wide;
}

std::wstring fullPath(const std::wstring& path) {
  std::wstring full = path;
  // Asked with no buffer, the system returns the size including the terminator; the second call
  // returns the length without it, and the resize drops the spare character.
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size != 0) {
    full.assign(size, L'\0');
    full.resize(::GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  }
  // The UNC form is tested first because the shorter prefix matches it too. Its eight characters
  // are replaced by the two backslashes that start a UNC path.
  if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    full = L"\\\\" + full.substr(8);
  } else if (full.rfind(L"\\\\?\\", 0) == 0) {
    full = full.substr(4);
  }
  while (full.size() > 1 && full.back() == L'\\' && !isDriveRoot(full)) full.pop_back();
  return full;
}

std::string finalPath(void* handle) {
  wchar_t buffer[MAX_PATH];
  const DWORD length = ::GetFinalPathNameByHandleW(handle, buffer, MAX_PATH, FILE_NAME_NORMALIZED);
  std::wstring path;
  // A length below MAX_PATH means the buffer was enough; a larger one is the size needed with the
  // terminator, so the call is repeated. A failed call gives 0 and so an empty path, which
  // finalPathOf answers with its own argument.
  if (length < MAX_PATH) {
    path.assign(buffer, length);
  } else {
    path.assign(length, L'\0');
    path.resize(::GetFinalPathNameByHandleW(handle, path.data(), length, FILE_NAME_NORMALIZED));
  }
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return utf8FromWide(L"\\\\" + path.substr(8));
  if (path.rfind(L"\\\\?\\", 0) == 0) return utf8FromWide(path.substr(4));
  return utf8FromWide(path);
}

std::string finalPathOf(const std::string& path) {
  // No access rights are requested, since only the name is wanted, and full sharing keeps the open
  // from disturbing other users of the file. Without FILE_FLAG_BACKUP_SEMANTICS a folder could not
  // be opened.
  HANDLE handle = ::CreateFileW(extended(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  std::string final;
  if (handle != INVALID_HANDLE_VALUE) {
    final = finalPath(handle);
    ::CloseHandle(handle);
  }
  return final.empty() ? path : final;
}

// Making the path full first ties the mapping to one place, even if the folder was given relative
// to the current directory.
std::optional<std::string> Win32Tree::mappedRoot(const std::string& folder) {
  const std::string root = utf8FromWide(fullPath(wideFromUtf8(folder)));
  if (kindOfAttributes(attributesOf(root)) != EntryKind::Directory) return std::nullopt;
  return root;
}

std::optional<std::string> Win32Tree::systemRoot(char letter) {
  const std::wstring letterRoot{static_cast<wchar_t>(letter), L':', L'\\'};
  const UINT type = ::GetDriveTypeW(letterRoot.c_str());
  if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN) return std::nullopt;
  return utf8FromWide(letterRoot);
}

std::optional<char> Win32Tree::systemDriveOf(const std::string& path) {
  // A UNC path lies on no drive.
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  const char letter = upperAscii(path[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

std::optional<std::string> Win32Tree::systemCurrentDirectory(char letter) {
  // The system keeps a current directory for every drive.
  return utf8FromWide(fullPath(std::wstring{static_cast<wchar_t>(letter), L':'}));
}

bool Win32Tree::sameName(std::string_view a, std::string_view b) { return sameWide(wideFromUtf8(a), wideFromUtf8(b)); }

// The returned view points into scratch, so it lasts only until the caller changes or reuses that
// string. A name without OEM bytes gives nothing and leaves scratch as it was.
std::optional<std::string_view> Win32Tree::dosBytes(std::string_view name, std::string& scratch) {
  auto bytes = oemFromWide(wideFromUtf8(name));
  if (!bytes) return std::nullopt;
  scratch = std::move(*bytes);
  return std::string_view(scratch);
}

std::string Win32Tree::join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  // A drive root already ends in a backslash: "C:\" and "A" give "C:\A", while "C:\X" and "A" give
  // "C:\X\A".
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  return path;
}

Result<void> Win32Tree::list(const std::string& directory, EntryVisitor& visit) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileExW(extended(join(directory, "*")).c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // An empty folder is no failure.
    if (isNotFound(error)) return {};
    return causeOfSystemError(error);
  }
  std::string scratch;
  do {
    const std::wstring_view wide = data.cFileName;
    // In a do-while loop, continue goes to the condition, so the next entry is still fetched.
    if (wide == L"." || wide == L"..") continue;
    const std::string name = utf8FromWide(wide);
    auto bytes = oemFromWide(wide);
    // A name that has no OEM form is still reported, with empty bytes. Both views point to locals
    // of this turn, so a visitor must copy what it wants to keep.
    visit.entry(name, bytes ? std::string_view(*bytes) : std::string_view(), kindOfAttributes(data.dwFileAttributes));
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return {};
}

Result<EntryKind> Win32Tree::kindOf(const std::string& path) { return kindOfAttributes(attributesOf(path)); }

// The reference stays good until a call with a different component overwrites the member.
const std::wstring& Win32Tree::wideComponent(std::string_view component) {
  if (component != component_) {
    component_ = std::string(component);
    wideComponent_ = wideFromOem(component);
  }
  return wideComponent_;
}

Result<HostTree::ExactAnswer> Win32Tree::exactEntry(const std::string& directory, std::string_view component) {
  // The search call would take these characters as a pattern and could return some other file.
  if (component.find_first_of("*?") != std::string_view::npos) return ExactAnswer{};
  const std::wstring& wide = wideComponent(component);
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileExW(extended(join(directory, utf8FromWide(wide))).c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, 0);
  ExactAnswer answer{true, false, std::nullopt};
  if (find != INVALID_HANDLE_VALUE) {
    ::FindClose(find);
    // The search may have matched a short name, so the long name it returned is compared again; a
    // mismatch leaves found empty.
    if (sameWide(data.cFileName, wide)) {
      answer.found = Exact{utf8FromWide(data.cFileName), kindOfAttributes(data.dwFileAttributes)};
    }
  } else if (const DWORD error = ::GetLastError(); !isNotFound(error)) {
    return causeOfSystemError(error);
  }
  return answer;
}

bool Win32Tree::isExactName(std::string_view name, std::string_view component) {
  return sameWide(wideFromUtf8(name), wideComponent(component));
}

}  // namespace tiercopy::platform::win32
