// Ampelwache: a full-screen reaction-time test.
#include "app/startup.h"
#include "toolkit/process.h"
#include "toolkit/sdl/sdl_backend.h"

int main() {
  // Real-time priority comes first, also in a copy that ends at the next steps.
  tk::RaiseToRealtimePriority();
  tk::SdlBackend backend;
  return RunProgram(backend);
}
