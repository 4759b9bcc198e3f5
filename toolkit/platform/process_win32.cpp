// The start-up's process services on Windows: the real-time class with a
// time-critical main thread, and the named semaphore as single-instance guard.
#include "toolkit/process.h"

#include "toolkit/platform/windows_api.h"

#include <shellapi.h>

#include <memory>

#include "toolkit/platform/wide_text_win32.h"

namespace tk {

namespace {

// The count the running copy takes: initial and maximum count alike.
constexpr LONG kInstanceUnits = 1;

// Kernel handles are 32 bits wide on 64-bit Windows too (so 32- and 64-bit
// processes can share them); HandleToLong and LongToHandle are the documented
// way to keep one in an int.
HANDLE AsHandle(int value) { return LongToHandle(value); }

}  // namespace

void raiseToRealtimePriority() {
  // Neither result is looked at: a user without the right gets the highest
  // class Windows grants instead (high), which the start-up accepts. Threads
  // made later start at their normal level within the class.
  SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
}

Result<InstanceGuard> InstanceGuard::claim(const std::string& name) { return claim(name, {}); }

// A name without "Global\" lives in the user's session, which is one user on
// one display: the display needs no part in it. The semaphore goes with the
// last handle to it, so a copy that was killed never blocks the next start.
Result<InstanceGuard> InstanceGuard::claim(const std::string& name, std::string_view /*display*/) {
  HANDLE h = CreateSemaphoreA(nullptr, kInstanceUnits, kInstanceUnits, name.c_str());
  if (!h) return Error("CreateSemaphoreA ist mit Fehler " + std::to_string(GetLastError()) + " gescheitert");
  if (WaitForSingleObject(h, 0) == WAIT_OBJECT_0) return InstanceGuard(HandleToLong(h));
  // Another copy holds the unit; this one takes nothing and gives nothing back.
  CloseHandle(h);
  return InstanceGuard(-1);
}

InstanceGuard::~InstanceGuard() { release(); }

void InstanceGuard::release() {
  if (fd_ < 0) return;
  HANDLE h = AsHandle(fd_);
  ReleaseSemaphore(h, 1, nullptr);
  CloseHandle(h);
  fd_ = -1;
}

std::string computerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &length)) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(length), utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// A program with a window gets no console: what a console program would
// print goes into a box, owned by no window and so centred on the screen.
void ShowNotice(Notice kind, std::string_view text) {
  std::wstring title = L"Ampelwache";
  std::wstring path(MAX_PATH, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n > 0 && n < path.size()) {
    path.resize(n);
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    auto dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
    if (!name.empty()) title = name;
  }
  UINT icon = kind == Notice::Failure ? MB_ICONERROR : MB_ICONINFORMATION;
  MessageBoxW(nullptr, Utf8ToWide(text).c_str(), title.c_str(), MB_OK | icon | MB_SETFOREGROUND | MB_TOPMOST);
}

std::vector<std::string> CommandLineArguments() {
  int count = 0;
  std::unique_ptr<LPWSTR, decltype(&LocalFree)> args(CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  std::vector<std::string> result;
  if (!args) return result;
  for (int i = 1; i < count; ++i) result.push_back(WideToUtf8(args.get()[i]));
  return result;
}

}  // namespace tk
