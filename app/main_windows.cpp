// Ampelwache for Windows: the same program on the Win32 backend.
#include <memory>
#include <string>

#include "app/run_main.h"
#include "toolkit/process.h"
#include "toolkit/win32/win32_backend.h"

int main() {
  // Not argv: the C runtime gives it in the machine's code page, which
  // loses every character of a path outside it.
  return RunMain(tk::CommandLineArguments(), []() -> tk::Result<std::unique_ptr<tk::Backend>> {
    tk::Result<std::unique_ptr<tk::Win32Backend>> backend = tk::Win32Backend::start();
    if (!backend) return tk::Error("die Windows-Anbindung startet nicht: " + std::string(backend.error().what()));
    return std::unique_ptr<tk::Backend>(std::move(backend).value());
  });
}
