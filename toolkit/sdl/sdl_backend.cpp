#include "toolkit/sdl/sdl_backend.h"

#include <cstdio>
#include <cstring>

#include "toolkit/sdl/os_version.h"
#include "toolkit/system.h"

namespace tk {

SdlSession::SdlSession() {
  // Where the window surface is used, it must not go through OpenGL: that
  // path takes milliseconds an update (see sdl_present.h).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Closing the window is a request the program answers, not an end of SDL;
  // SDL_QUIT then only ever means a signal (SIGTERM, SIGINT).
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The start-up checks ask for the screen before any window exists, so
  // video starts here.
  ok_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  if (!ok_) error_ = SDL_GetError();
}

SdlSession::~SdlSession() { SDL_Quit(); }

SdlBackend::SdlBackend(PresentPath path) : path_(path) {
  // Before any window: taking over SDL's event filter drops what is queued.
  keys_.listenToServer();
}

SdlBackend::~SdlBackend() {
  presenter_.reset();
  window_ = nullptr;
  windowOwner_.reset();
}

int64_t SdlBackend::counter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }

int64_t SdlBackend::counterFrequency() { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }

ScreenInfo SdlBackend::screen() {
  SDL_DisplayMode mode{};
  if (!session_.ok() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  return {mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format))};
}

VersionInfo SdlBackend::version() { return RunningVersion(); }

bool SdlBackend::openWindow(std::string_view title, std::string& error) {
  if (window_) return true;
  if (!session_.ok()) {
    error = "no display could be opened (SDL: " + session_.error() + ")";
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  // SDL falls back to these quietly when there is no X server.
  if (name.empty() || name == "offscreen" || name == "dummy") {
    error = "no visible display: SDL chose its invisible video driver \"" + name +
            "\"; run it on an X display (set DISPLAY)";
    return false;
  }
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    error = std::string("the screen size cannot be read (SDL: ") + SDL_GetError() + ")";
    return false;
  }
  // Borderless at (0, 0) with the desktop's size is full screen with or
  // without a window manager; SDL's desktop full-screen mode keeps its created
  // size where there is none.
  std::string utf8Title = Cp1252ToUtf8(title);
  windowOwner_.reset(SDL_CreateWindow(utf8Title.c_str(), 0, 0, mode.w, mode.h,
                                      SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SHOWN));
  if (!windowOwner_) {
    error = std::string("the window cannot be opened (SDL: ") + SDL_GetError() + ")";
    return false;
  }
  presenter_ = MakePresenter(windowOwner_.get(), mode.w, mode.h, mode.refresh_rate, path_, error);
  if (!presenter_) {
    windowOwner_.reset();
    return false;
  }
  window_ = windowOwner_.get();
  watchDisplay();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_RaiseWindow(window_);
  // Learn now whether there is a sound device, so the first beep of a trial
  // costs nothing.
  beeper_.prepare();
  return true;
}

void SdlBackend::raiseWindow() {
  if (!window_ || displayLost_) return;
  SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
  SDL_RaiseWindow(window_);
}

void SdlBackend::present(const Bitmap& frame, Rect area) {
  if (presenter_ && !displayLost_) presenter_->present(frame, area);
}

void SdlBackend::beep() { beeper_.beep(); }

void SdlBackend::messageBox(std::string_view text) {
  // Before the title is set the platform names its boxes after the program file.
  std::string path = executablePath();
  std::string title = path.substr(path.find_last_of('/') + 1);
  std::string utf8 = Cp1252ToUtf8(text);
  if (displayLost_ || SDL_ShowSimpleMessageBox(0, title.c_str(), utf8.c_str(), window_) != 0)
    std::fprintf(stderr, "%s: %s\n", title.c_str(), utf8.c_str());
}

void SdlBackend::showCursor(bool shown) {
  if (!displayLost_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

std::string SdlBackend::executablePath() {
  if (!exePath_) exePath_ = ReadExecutablePath();
  return exePath_->path;
}

std::string SdlBackend::executablePathError() {
  executablePath();
  return exePath_->error;
}

void SdlBackend::drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text,
                          Alignment align, Layout layout) {
  text_.drawText(target, box, clip, font, text, align, layout);
}

Point SdlBackend::textExtent(const Font& font, std::string_view text) { return text_.textExtent(font, text); }

}  // namespace tk
