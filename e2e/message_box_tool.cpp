// Shows one message box through the SDL backend, as the program shows its
// start-up refusals, so a test can set a box of known text beside the
// program's own and compare the two pixel for pixel.
//
// Usage: e2e_message_box TEXT   (TEXT in Windows-1252)
#include <cstdio>

#include "toolkit/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TEXT\n", argv[0]);
    return 2;
  }
  tk::Result<std::unique_ptr<tk::SdlBackend>> backend = tk::SdlBackend::start();
  if (!backend) {
    std::fprintf(stderr, "%s: SDL startet nicht (%s)\n", argv[0], backend.error().what());
    return 2;
  }
  backend.value()->messageBox(argv[1]);
  return 0;
}
