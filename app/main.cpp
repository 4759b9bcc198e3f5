// Ampelwache: a full-screen reaction-time test, on SDL.
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "app/run_main.h"
#include "toolkit/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  // The program's own messages are German; the system's reasons in them
  // (strerror) come in the user's language where it is installed. Only the
  // messages: numbers and text keep the C locale the profile relies on.
  std::setlocale(LC_MESSAGES, "");
  return RunMain(std::vector<std::string>(argv + 1, argv + argc), []() -> tk::Result<std::unique_ptr<tk::Backend>> {
    tk::Result<std::unique_ptr<tk::SdlBackend>> backend = tk::SdlBackend::start();
    if (!backend)
      return tk::Error("kein Bildschirm lässt sich öffnen (SDL: " + std::string(backend.error().what()) + ")");
    return std::unique_ptr<tk::Backend>(std::move(backend).value());
  });
}
