#include "support/host_files.hpp"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <filesystem>
#include <stdexcept>

#include "platform/win32/win32_files.hpp"

namespace tiercopy::testing {

std::unique_ptr<platform::Files> makeHostFiles(std::map<char, std::string> drives,
                                               const std::string& workingDirectory) {
  return std::make_unique<platform::win32::Win32Files>(std::move(drives), workingDirectory);
}

// Counted one by one: wine answers GetProcessHandleCount with 0. Handle
// values are multiples of 4 and the lowest free one is given out first, so
// a long run of unused values ends the table.
namespace {

// A host path as wine's Unix side names it; nothing off wine.
std::optional<std::string> unixPath(const std::string& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  static const auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return std::nullopt;
  char* converted = unixName(std::filesystem::path(path).wstring().c_str());
  if (converted == nullptr) return std::nullopt;
  std::string result(converted);
  ::HeapFree(::GetProcessHeap(), 0, converted);
  return result;
}

std::string quotedForShell(const std::string& word) { return "'" + word + "'"; }

// Runs a command in wine's Unix shell. Wine starts it but cannot wait for
// it, so the command writes a file when done, and that file is awaited.
bool runInShell(const std::string& command, const std::string& doneFile) {
  auto done = unixPath(doneFile);
  if (!done) return false;
  std::wstring line = L"Z:\\bin\\sh -c \"" + std::filesystem::path(command + " && : > " + quotedForShell(*done)).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
    return false;
  }
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  const std::wstring wide = std::filesystem::path(doneFile).wstring();
  for (int tries = 0; tries < 1000; ++tries) {
    if (::DeleteFileW(wide.c_str())) return true;
    ::Sleep(10);
  }
  return false;
}

}  // namespace

// Under wine the system's own call reports a link made and makes none, and
// the host's links are its Unix ones, which its shell makes and removes (the
// system's calls cannot remove one that leads nowhere).
PlantedLinks::~PlantedLinks() {
  std::string command = "rm -f";
  for (const auto& made : links_) command += " " + quotedForShell(unixPath(made).value_or(made));
  if (!links_.empty()) runInShell(command, links_.front() + ".removed");
}

bool PlantedLinks::link(const std::string& link, const std::string& target) {
  const std::filesystem::path parent = std::filesystem::path(link).parent_path();
  std::string relative = std::filesystem::path(target).lexically_relative(parent).string();
  auto where = unixPath(link);
  if (!where) {
    return ::CreateSymbolicLinkA(link.c_str(), relative.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
  }
  std::replace(relative.begin(), relative.end(), '\\', '/');
  links_.push_back(link);
  return runInShell("ln -s " + quotedForShell(relative) + " " + quotedForShell(*where), link + ".planted");
}

bool PlantedLinks::hardLink(const std::string& link, const std::string& target) {
  return ::CreateHardLinkA(link.c_str(), target.c_str(), nullptr) != 0;
}

int openHostHandles() {
  // The runtime makes its handles for exceptions at the first throw: made
  // before the first count, they are not taken for a run's.
  static const bool exceptionsReady = [] {
    try {
      throw std::runtime_error("first exception");
    } catch (const std::runtime_error&) {
    }
    return true;
  }();
  (void)exceptionsReady;
  int count = 0;
  for (std::uintptr_t value = 4, unused = 0; unused < 512; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
      ++count;
      unused = 0;
    } else {
      ++unused;
    }
  }
  return count;
}

}  // namespace tiercopy::testing
