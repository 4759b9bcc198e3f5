// The start-up's process services on Windows: the real-time class with a
// time-critical main thread, and the named semaphore as single-instance guard.
#include "toolkit/win32/windows_api.h"

#include "toolkit/process.h"

namespace tk {

namespace {

// The count the running copy takes: initial and maximum count alike.
constexpr LONG kInstanceUnits = 1;

// Kernel handles are 32 bits wide on 64-bit Windows too (so 32- and 64-bit
// processes can share them); HandleToLong and LongToHandle are the documented
// way to keep one in an int.
HANDLE AsHandle(int value) { return LongToHandle(value); }

}  // namespace

void RaiseToRealtimePriority() {
  // Neither result is looked at: a user without the right gets the highest
  // class Windows grants instead (high), which the start-up accepts.
  SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
}

std::string InstanceGuard::lockPath(const std::string& name) {
  // A named kernel object, not a file: it goes with the last handle to it,
  // so a copy that was killed never blocks the next start.
  return name;
}

InstanceGuard::InstanceGuard(const std::string& name) {
  HANDLE h = CreateSemaphoreA(nullptr, kInstanceUnits, kInstanceUnits, lockPath(name).c_str());
  if (!h) return;
  fd_ = HandleToLong(h);
  acquired_ = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
}

InstanceGuard::~InstanceGuard() {
  release();
  if (fd_ >= 0) CloseHandle(AsHandle(fd_));
}

void InstanceGuard::release() {
  if (acquired_ && fd_ >= 0) ReleaseSemaphore(AsHandle(fd_), 1, nullptr);
  acquired_ = false;
}

}  // namespace tk
