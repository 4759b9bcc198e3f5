// The system calls behind tk::FileSystem on Windows, as a table, so a test
// can make one of them fail.
#pragma once

#include "toolkit/file_system.h"
#include "toolkit/platform/windows_api.h"

namespace tk {

struct SystemCalls {
  BOOL(WINAPI* ReadFile)(HANDLE file, LPVOID data, DWORD size, LPDWORD done, LPOVERLAPPED overlapped);
  BOOL(WINAPI* WriteFile)(HANDLE file, LPCVOID data, DWORD size, LPDWORD done, LPOVERLAPPED overlapped);
  BOOL(WINAPI* FlushFileBuffers)(HANDLE file);
  BOOL(WINAPI* MoveFileExA)(LPCSTR from, LPCSTR to, DWORD flags);
  BOOL(WINAPI* LockFileEx)(HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high, LPOVERLAPPED overlapped);
};

// ::ReadFile, ::WriteFile and the rest.
extern const SystemCalls kWin32Calls;

}  // namespace tk
