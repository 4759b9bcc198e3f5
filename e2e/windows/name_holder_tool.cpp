// Holds a named kernel object that is not a semaphore, so that a program
// whose single-instance claim is a semaphore of that name cannot take it:
// creates a mutex NAME, prints "held" and waits SECONDS (or until killed).
//   e2e_name_holder NAME SECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  HANDLE mutex = CreateMutexA(nullptr, FALSE, argv[1]);
  if (!mutex) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
  CloseHandle(mutex);
  return 0;
}
