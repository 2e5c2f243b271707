/*
 * Starts a program with pipes on its standard input and output and NUL on standard error, then
 * collects what it writes and its exit status. The constructor builds the command line and
 * environment block, starts the child and closes the child's pipe ends in this process. Large
 * output must be read before wait is called, because wait does not drain the pipe. Closing the
 * input in wait is what lets a child that reads until end of input finish, and the destructor
 * waits as well.
 */
#include "win32/child_process.hpp"

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <stdexcept>

#include "platform/win32/wide_text.hpp"

namespace tiercopy::testing {

using platform::win32::utf8FromWide;
using platform::win32::wideFromUtf8;

namespace {

// One argument as the C runtime of the child splits it again.
std::wstring quoted(const std::wstring& argument) {
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A run of n backslashes becomes 2n + 1 before a quote, which keeps the quote part of the
    // argument, and stays n before other characters: a\"b turns into a\\\"b.
    text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  text.append(backslashes * 2, L'\\');
  return text + L"\"";
}

// This process's environment with some variables set; names are not case-sensitive.
std::wstring environmentWith(const std::map<std::string, std::string>& env) {
  // Keyed by the upper-case name, so a variable from env replaces an inherited one that differs
  // only in case, while names keeps the spelling to write out.
  std::map<std::wstring, std::wstring> variables;
  auto key = [](std::wstring name) {
    for (auto& c : name) c = static_cast<wchar_t>(::towupper(c));
    return name;
  };
  std::map<std::wstring, std::wstring> names;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
      std::wstring variable(entry);
      // The search skips the first character because Windows keeps entries such as =C:=C:\work,
      // whose names begin with an equals sign.
      auto split = variable.find(L'=', 1);
      if (split == std::wstring::npos) continue;
      names[key(variable.substr(0, split))] = variable.substr(0, split);
      variables[key(variable.substr(0, split))] = variable.substr(split + 1);
    }
    ::FreeEnvironmentStringsW(block);
  }
  for (const auto& [name, value] : env) {
    names[key(wideFromUtf8(name))] = wideFromUtf8(name);
    variables[key(wideFromUtf8(name))] = wideFromUtf8(value);
  }
  std::wstring block;
  for (const auto& [name, value] : variables) block += names[name] + L"=" + value + L'\0';
  return block + L'\0';
}

}  // namespace

std::string systemPath(const std::string& path) {
  using DosName = WCHAR*(CDECL*)(LPCSTR);
  // Only wine exports this function, so it is looked up at run time; elsewhere the pointer is null
  // and the path is returned as given.
  static const auto dosName = reinterpret_cast<DosName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
  if (path.empty() || path[0] != '/' || dosName == nullptr) return path;
  WCHAR* converted = dosName(path.c_str());
  if (converted == nullptr) return path;
  std::string result = utf8FromWide(converted);
  ::HeapFree(::GetProcessHeap(), 0, converted);
  return result;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, const std::map<std::string, std::string>& env) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE childInput = nullptr, childOutput = nullptr;
  HANDLE input = nullptr, output = nullptr;
  // All four ends start inheritable, and this process's two are then taken out: a child holding a
  // copy of its own input's write end would never see that input end.
  if (!::CreatePipe(&childInput, &input, &inherit, 0) || !::CreatePipe(&output, &childOutput, &inherit, 0)) {
    throw std::runtime_error("CreatePipe");
  }
  ::SetHandleInformation(input, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
  input_ = input;
  output_ = output;
  HANDLE null = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                              nullptr);

  const std::wstring application = wideFromUtf8(systemPath(program));
  std::wstring commandLine = quoted(application);
  for (const auto& argument : arguments) commandLine += L" " + quoted(wideFromUtf8(argument));
  std::wstring environment = environmentWith(env);
  const std::wstring workingDirectory = wideFromUtf8(directory);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = null;
  PROCESS_INFORMATION started{};
  const BOOL ok = ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                   DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                                   directory.empty() ? nullptr : workingDirectory.c_str(), &startup, &started);
  // Taken before the CloseHandle calls, which may change the last error. Those calls are needed
  // after a good start too: with the output's write end still open here, readAll would never reach
  // the end.
  const DWORD error = ::GetLastError();
  ::CloseHandle(childInput);
  ::CloseHandle(childOutput);
  ::CloseHandle(null);
  // No destructor runs for a constructor that throws, so the remaining pipe ends are closed here.
  if (!ok) {
    ::CloseHandle(input);
    ::CloseHandle(output);
    throw std::runtime_error("cannot start " + program + ": error " + std::to_string(error));
  }
  ::CloseHandle(started.hThread);
  process_ = started.hProcess;
}

ChildProcess::~ChildProcess() {
  wait();
  if (output_ != nullptr) ::CloseHandle(output_);
}

// Reads byte by byte so that nothing after the line end is taken from the pipe, and a later read
// goes on from there.
std::string ChildProcess::readLine() {
  std::string line;
  char byte;
  DWORD got = 0;
  while (::ReadFile(output_, &byte, 1, &got, nullptr) && got == 1 && byte != '\n') line += byte;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string ChildProcess::readAll() {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(output_, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

int ChildProcess::wait() {
  if (input_ != nullptr) {
    ::CloseHandle(input_);
    input_ = nullptr;
  }
  // After the first wait the handle is gone and the stored status answers, which lets the
  // destructor call wait again.
  if (process_ == nullptr) return lastStatus_;
  ::WaitForSingleObject(process_, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process_, &status);
  ::CloseHandle(process_);
  process_ = nullptr;
  lastStatus_ = static_cast<int>(status);
  return lastStatus_;
}

}  // namespace tiercopy::testing
