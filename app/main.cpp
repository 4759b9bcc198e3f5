// Ampelwache: a full-screen reaction-time test.
#include <cstdio>

#include "app/startup.h"
#include "toolkit/process.h"
#include "toolkit/sdl/sdl_backend.h"

int main() {
  // Real-time priority comes first, also in a copy that ends at the next steps.
  tk::raiseToRealtimePriority();
  tk::SdlBackend backend;
  if (!backend.started()) {
    // No screen can be read, so the machine checks would only report a
    // wrong reason: say what failed, as when no visible display can be had.
    std::fprintf(stderr, "Ampelwache: no display could be opened (SDL: %s)\n", backend.startError().c_str());
    return 1;
  }
  return RunProgram(backend);
}
