/*
 * Starts the bridge's runs and gathers into one wait what can wake it: a run's end, a change in a
 * watched directory, or a request to stop. start() and watch() file a system handle under a small
 * number, and wait() reports by that number. A run's entry goes when its end is reported, a
 * watch's only through unwatch(). The stop event is shared by the whole file because the console
 * handler takes no context, so one Events object at a time is assumed.
 */
#include "bridge/host/win32/events.hpp"

#include <vector>

#include "bridge/host/win32/text.hpp"

namespace tiercopy::bridge::win32 {

using bridge::Happening;

namespace {

HANDLE stopEvent = nullptr;

// Windows calls this on a thread of its own, so it only signals and leaves the work to wait().
// TRUE keeps the default handler, which ends the process on Ctrl+C, from running.
BOOL WINAPI onConsoleEvent(DWORD) {
  ::SetEvent(stopEvent);
  return TRUE;
}

std::wstring quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

bool sameName(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// The bridge's environment with the run's settings over it, as a block.
std::wstring environmentBlock(const bridge::RunSpec& spec) {
  // Entries are "name=value", each ended by a null, with one more null after the last.
  std::wstring block;
  wchar_t* strings = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
    std::wstring text = entry;
    // For "=C:=C:\NODES" the search from 1 finds the '=' at 3, so the name is "=C:" and not empty.
    auto equals = text.find(L'=', 1);  // names like "=C:" start with '='
    bool replaced = false;
    for (const auto& setting : spec.environment) {
      if (equals != std::wstring::npos && sameName(text.substr(0, equals), wide(setting.first))) replaced = true;
    }
    // An inherited "Path" gives way to a setting "PATH"; kept, the run would get both.
    if (!replaced) block += text + L'\0';
  }
  if (strings != nullptr) ::FreeEnvironmentStringsW(strings);
  for (const auto& [name, value] : spec.environment) block += wide(name) + L"=" + wide(value) + L'\0';
  block += L'\0';
  return block;
}

}  // namespace

Events::Events(Files& files) : files_(files) {
  // Manual reset: the signal outlasts the long wait in wait() and is still there for the check at
  // its end.
  stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

// The handler goes first, since it uses the event closed last. Closing a run's handle does not end
// the run.
Events::~Events() {
  ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  for (auto& [id, handle] : watches_) ::FindCloseChangeNotification(handle);
  for (auto& [id, handle] : runs_) ::CloseHandle(handle);
  ::CloseHandle(stopEvent);
}

// Detached from any console, in a process group of its own (a Ctrl+C typed
// at the bridge does not reach it), standard input from NUL and standard
// output and error on the capture file; only those two handles are inherited.
bridge::HostResult<bridge::RunId> Events::start(const bridge::RunSpec& spec) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                               nullptr);
  // The capture file's own handle is not inheritable, so the run gets an inheritable duplicate.
  HANDLE output = INVALID_HANDLE_VALUE;
  ::DuplicateHandle(::GetCurrentProcess(), files_.system(spec.capture), ::GetCurrentProcess(), &output, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) {
    const std::string problem = "cannot start a run: " + errorText(::GetLastError());
    if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
    return problem;
  }

  // The attribute list points to this array and does not copy it, so it must live until the list
  // is deleted.
  HANDLE inherited[] = {input, output};
  // The first call only tells the size that the list needs.
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  ::InitializeProcThreadAttributeList(list, 1, 0, &size);
  ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                              nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input;
  startup.StartupInfo.hStdOutput = output;
  startup.StartupInfo.hStdError = output;
  startup.lpAttributeList = list;

  const std::wstring program = wide(spec.program);
  // The quotes keep a program path with spaces in one piece. CreateProcessW may write into this
  // text, hence a string that can be changed.
  std::wstring commandLine = quoted(program);  // no arguments
  std::wstring environment = environmentBlock(spec);
  const std::wstring directory = wide(spec.directory);
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(
      program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
      EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP,
      environment.data(), directory.c_str(), &startup.StartupInfo, &process);
  // Taken at once, before the cleanup calls can replace it.
  const DWORD error = ::GetLastError();
  ::DeleteProcThreadAttributeList(list);
  ::CloseHandle(input);
  ::CloseHandle(output);
  if (!started) return "cannot run " + spec.program + " in " + spec.directory + ": " + errorText(error);
  ::CloseHandle(process.hThread);
  // The process handle stays open: it is what wait() waits on and asks for the exit code.
  const bridge::RunId id = nextRun_++;
  runs_[id] = process.hProcess;
  return id;
}

bridge::HostResult<int> Events::watch(const std::string& directory) {
  // Only the directory itself is watched (FALSE), not those below it.
  HANDLE change = ::FindFirstChangeNotificationW(
      wide(directory).c_str(), FALSE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
          FILE_NOTIFY_CHANGE_ATTRIBUTES);
  if (change == INVALID_HANDLE_VALUE) return errorText(::GetLastError());
  const int id = nextWatch_++;
  watches_[id] = change;
  return id;
}

void Events::unwatch(int watch) {
  auto found = watches_.find(watch);
  // An unknown or already removed number is ignored.
  if (found == watches_.end()) return;
  ::FindCloseChangeNotification(found->second);
  watches_.erase(found);
}

// A wait takes at most 64 handles: beyond the stop event and 63 others, the
// rest are looked at when the wait returns, and the periodic look serves them.
std::vector<Happening> Events::wait(int timeoutMs) {
  // Runs come before watches, so a cut falls on watches first: 1 stop event, 10 runs and 60
  // watches make 71 handles, and the last 7 watches are left out.
  std::vector<HANDLE> handles{stopEvent};
  for (auto& [id, handle] : runs_) handles.push_back(handle);
  for (auto& [id, handle] : watches_) handles.push_back(handle);
  if (handles.size() > MAXIMUM_WAIT_OBJECTS) handles.resize(MAXIMUM_WAIT_OBJECTS);
  ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                           static_cast<DWORD>(timeoutMs < 0 ? 0 : timeoutMs));

  // Which handle ended the wait does not matter: each is asked again with no waiting, so several
  // happenings come back together, and none after a plain timeout.
  std::vector<Happening> happenings;
  for (auto run = runs_.begin(); run != runs_.end();) {
    if (::WaitForSingleObject(run->second, 0) != WAIT_OBJECT_0) {
      ++run;
      continue;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(run->second, &code);
    Happening ended{Happening::Kind::RunEnded, -1, {}, run->first, {}};
    ended.end.exited = true;
    ended.end.status = static_cast<int>(code);
    happenings.push_back(ended);
    ::CloseHandle(run->second);
    // Erased once reported, so a run's end is told once.
    run = runs_.erase(run);
  }
  for (auto& [id, handle] : watches_) {
    if (::WaitForSingleObject(handle, 0) != WAIT_OBJECT_0) continue;
    // The notification names nothing: the node looks for itself.
    happenings.push_back(Happening{Happening::Kind::Changed, id, {}, -1, {}});
    // Armed again before the caller looks, so a change made during that look wakes the next wait.
    // If that fails, the entry stays until the caller calls unwatch().
    if (!::FindNextChangeNotification(handle)) happenings.push_back(Happening{Happening::Kind::Lost, id, {}, -1, {}});
  }
  if (::WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) {
    ::ResetEvent(stopEvent);
    happenings.push_back(Happening{Happening::Kind::Stop, -1, {}, -1, {}});
  }
  return happenings;
}

}  // namespace tiercopy::bridge::win32
