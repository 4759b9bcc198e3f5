// Ampelwache: a full-screen reaction-time test, on SDL.
#include <memory>
#include <string>
#include <vector>

#include "app/run_main.h"
#include "toolkit/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  return RunMain(std::vector<std::string>(argv + 1, argv + argc), [](std::string& error) {
    auto backend = std::make_unique<tk::SdlBackend>();
    if (backend->started()) return std::unique_ptr<tk::Backend>(std::move(backend));
    error = "no display could be opened (SDL: " + backend->startError() + ")";
    return std::unique_ptr<tk::Backend>();
  });
}
