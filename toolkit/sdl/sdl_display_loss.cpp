// A broken connection to the X server. Xlib's own way out is exit(1) from
// wherever the loss shows (a wait, a present), which loses the run. Here the
// end is the application's: its handler runs in place of that exit.
#include "toolkit/sdl/sdl_backend.h"

// After the toolkit's headers: Xlib's macros (None, Bool, Status) must not
// meet them.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/error_line.h"

namespace tk {

void SdlBackend::watchDisplay() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Set after SDL's video start, so these are the handlers in force. Xlib's
  // IO error handler only prints a report of its own; the exit handler,
  // which may not return into Xlib, is where the end is taken over.
  XSetIOErrorHandler([](Display*) { return 0; });
  XSetIOErrorExitHandler(
      info.info.x11.display, [](Display*, void* self) { static_cast<SdlBackend*>(self)->displayLost(); }, this);
}

void SdlBackend::displayLost() {
  displayLost_ = true;
  if (displayLostHandler_) displayLostHandler_();  // ends the process
  // No application took the end: say it as a message box would, and end.
  WriteErrorLine("die Verbindung zum Bildschirm ist verloren");
  std::_Exit(1);
}

}  // namespace tk
