// Ampelwache for Windows: the same program on the Win32 backend.
#include "app/startup.h"
#include "toolkit/process.h"
#include "toolkit/win32/win32_backend.h"

int main() {
  // Real-time priority comes first, also in a copy that ends at the next steps.
  tk::raiseToRealtimePriority();
  tk::Win32Backend backend;
  return RunProgram(backend);
}
