// A second process for the host tests, holding something until its
// standard input closes:
//   lock PATH START LENGTH exclusive|shared   a LockFileEx lock on bytes
//   open PATH [read|readwrite]                the file open for reading, sharing nothing,
//                                             or only reading, or reading and writing
//   read PATH                                 writes the file's bytes to stdout
// It writes "ready" once it holds what it was asked for, or "failed N".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void say(const std::string& text) {
  DWORD put = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
}

int failed() {
  say("failed " + std::to_string(::GetLastError()) + "\n");
  return 1;
}

void waitForEndOfInput() {
  char byte;
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 2 ? argv[1] : "";
  const char* path = argc > 2 ? argv[2] : "";
  if (command == "lock" && argc == 6) {
    HANDLE file = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failed();
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10));
    const DWORD length = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10));
    const DWORD flags = std::string(argv[5]) == "exclusive" ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (!::LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, length, 0, &at)) return failed();
    say("ready\n");
    waitForEndOfInput();
    return 0;
  }
  if (command == "open" && (argc == 3 || argc == 4)) {
    const std::string shares = argc == 4 ? argv[3] : "";
    const DWORD sharing = shares == "read" ? FILE_SHARE_READ : shares == "readwrite" ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    HANDLE file = ::CreateFileA(path, GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failed();
    say("ready\n");
    waitForEndOfInput();
    return 0;
  }
  if (command == "read" && argc == 3) {
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failed();
    char buffer[4096];
    DWORD got = 0;
    std::string bytes;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    say(bytes);
    return 0;
  }
  say("usage: holder lock PATH START LENGTH exclusive|shared | open PATH [read|readwrite] | read PATH\n");
  return 2;
}
