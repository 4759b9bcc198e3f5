#include "toolkit/sdl/sdl_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/error_line.h"
#include "toolkit/sdl/os_version.h"
#include "toolkit/sdl/sdl_message_box.h"
#include "toolkit/sdl/x11_screen.h"
#include "toolkit/system.h"

namespace tk {

namespace {

// The X display the environment names ("" when none is named).
std::string NamedDisplay() {
  const char* name = std::getenv("DISPLAY");
  return name ? name : "";
}

// SDL picked the driver itself (no SDL_VIDEODRIVER asked for one).
bool DriverChosenBySdl() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !asked || !*asked;
}

}  // namespace

Result<SdlSession> SdlSession::start() {
  // Where the window surface is used, it must not go through OpenGL: that
  // path takes milliseconds an update (see sdl_present.h).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Closing the window is a request the program answers, not an end of SDL;
  // SDL_QUIT then only ever means a signal (SIGTERM, SIGINT).
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The start-up checks ask for the screen before any window exists, so
  // video starts here.
  if (SDL_Init(SDL_INIT_VIDEO) == 0) return SdlSession();
  std::string why = SDL_GetError();
  SDL_Quit();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  std::string display = NamedDisplay();
  if (asked && std::string_view(asked) == "x11" && !display.empty())
    why += "; der X-Bildschirm \"" + display + "\" aus DISPLAY lässt sich nicht öffnen";
  return Error(why);
}

SdlSession::~SdlSession() {
  if (owns_) SDL_Quit();
}

Result<std::unique_ptr<SdlBackend>> SdlBackend::start(PresentPath path) {
  Result<SdlSession> session = SdlSession::start();
  if (!session) return session.error();
  struct Started : SdlBackend {
    Started(SdlSession s, PresentPath p) : SdlBackend(std::move(s), p) {}
  };
  return std::unique_ptr<SdlBackend>(std::make_unique<Started>(std::move(session).value(), path));
}

SdlBackend::SdlBackend(SdlSession session, PresentPath path) : session_(std::move(session)), path_(path) {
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
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  int depth = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
  // A format SDL has no name for (a 30-bit screen): the X server knows.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (depth == 0 && driver && std::string_view(driver) == "x11") depth = X11ScreenDepth();
  return {mode.w, mode.h, depth};
}

VersionInfo SdlBackend::version() { return RunningVersion(); }

Result<void> SdlBackend::openWindow(std::string_view title) {
  if (window_) return {};
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  // SDL falls back to these quietly when there is no X server.
  if (name.empty() || name == "offscreen" || name == "dummy") {
    std::string display = NamedDisplay();
    if (DriverChosenBySdl() && !display.empty())
      // DISPLAY is set, so telling the user to set it would mislead: the
      // display it names is the one that failed.
      return Error("der X-Bildschirm \"" + display + "\" aus DISPLAY lässt sich nicht öffnen");
    return Error("kein sichtbarer Bildschirm: SDL hat seinen unsichtbaren Videotreiber \"" + name +
                 "\"; run it on an X display (set DISPLAY)");
  }
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
    return Error(std::string("die Bildschirmgröße ist nicht lesbar (SDL: ") + SDL_GetError() + ")");
  // Borderless at (0, 0) with the desktop's size is full screen where there
  // is no window manager. A manager lays its panels over such a window, so it
  // is also asked for full screen the way managers honour it
  // (_NET_WM_STATE_FULLSCREEN, kept above) before it is shown. SDL's desktop
  // full-screen mode would ask the same, but keeps its created size without a
  // manager and waits a tenth of a second for one to answer.
  std::string utf8Title = cp1252ToUtf8(title);
  windowOwner_.reset(SDL_CreateWindow(utf8Title.c_str(), 0, 0, mode.w, mode.h,
                                      SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN));
  if (!windowOwner_) return Error(std::string("das Fenster lässt sich nicht öffnen (SDL: ") + SDL_GetError() + ")");
  AskFullScreen(windowOwner_.get());
  SDL_ShowWindow(windowOwner_.get());
  Result<std::unique_ptr<Presenter>> presenter = MakePresenter(windowOwner_.get(), mode.w, mode.h, path_);
  if (!presenter) {
    windowOwner_.reset();
    return presenter.error();
  }
  presenter_ = std::move(presenter).value();
  window_ = windowOwner_.get();
  watchDisplay();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_RaiseWindow(window_);
  // Learn now whether there is a sound device, so the first beep of a trial
  // costs nothing.
  beeper_.prepare();
  return {};
}

void SdlBackend::setWindowIcon(const std::vector<IconImage>& sizes) {
  if (!window_ || displayLost_ || sizes.empty()) return;
  const IconImage* best = &sizes.front();
  for (const IconImage& image : sizes)
    if (std::abs(image.width - 48) < std::abs(best->width - 48)) best = &image;
  // 0xAARRGGBB in the machine's byte order is SDL's ARGB8888; SDL copies it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(best->argb.data()), best->width,
                                                            best->height, 32, best->width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;  // the window keeps the system's icon
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlBackend::raiseWindow() {
  if (!window_ || displayLost_) return;
  SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
  SDL_RaiseWindow(window_);
}

void SdlBackend::present(const Bitmap& frame, Rect area) {
  if (!presenter_ || displayLost_) return;
  presenter_->present(frame, area);
  presented_ = true;
}

void SdlBackend::takeBand(const Bitmap& band, int top, Rect area) {
  if (!presenter_ || displayLost_) return;
  presenter_->takeBand(band, top, area);
}

void SdlBackend::presentTaken(Rect area) {
  if (!presenter_ || displayLost_) return;
  presenter_->presentTaken(area);
  presented_ = true;
}

uint64_t SdlBackend::lastFrame() { return presenter_ && !displayLost_ ? presenter_->lastFrame() : 0; }

std::optional<FrameShown> SdlBackend::frameShown(uint64_t frame) {
  if (!presenter_ || displayLost_) return FrameShown{counter(), FrameTiming::Unsynced};
  return presenter_->frameShown(frame);
}

int64_t SdlBackend::nextFrameReport() {
  return presenter_ && !displayLost_ ? presenter_->nextFrameReport() : INT64_MAX;
}

void SdlBackend::beep() { beeper_.beep(); }

void SdlBackend::messageBox(std::string_view text) {
  // Before the title is set the platform names its boxes after the program file.
  // A box must show even where the path cannot be read: then without a title.
  Result<std::string> path = executablePath();
  std::string title = path ? path->substr(path->find_last_of('/') + 1) : std::string();
  if (displayLost_) {
    WriteErrorLine(cp1252ToUtf8(text));
    return;
  }
  bool quit = false;
  {
    // Whichever box was shown, the keyboard comes back to the board.
    struct FocusBack {
      SdlBackend& backend;
      ~FocusBack() { backend.takeKeyboardBack(); }
    } focusBack{*this};
    Result<std::unique_ptr<SdlMessageBox>> opened = SdlMessageBox::open(text_, title, text, window_);
    if (!opened) {
      // SDL's own box shows the text all the same, if not in the program's look.
      std::string utf8 = cp1252ToUtf8(text);
      if (SDL_ShowSimpleMessageBox(0, title.c_str(), utf8.c_str(), window_) != 0) WriteErrorLine(utf8);
      return;
    }
    SdlMessageBox& box = *opened.value();
    // Modal: the keys are the box's; the board below still gets its window
    // events (it repaints where it was uncovered). Polled, not waited on:
    // SDL 2.26 wakes a wait by an event sent to a window over a second X
    // connection, which can reach the server after the box's window is gone,
    // and Xlib ends the process on that error.
    SDL_Event event;
    while (!box.answered()) {
      if (!SDL_PollEvent(&event)) {
        SDL_Delay(10);
        continue;
      }
      if (box.take(event)) continue;
      if (event.type == SDL_QUIT) {
        quit = true;  // a signal ends the box; the loop below then ends too
        break;
      }
      if (event.type == SDL_WINDOWEVENT) handle(event);
    }
  }
  if (quit) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }
}

void SdlBackend::takeKeyboardBack() {
  if (!window_ || displayLost_) return;
  // A window manager gives the focus back to the board when a box closes;
  // with none (a kiosk started by xinit) the focus the box had reverts to
  // nothing, and no key would reach the program again, Escape included. So
  // the board asks for the focus itself, which a manager allows its client.
  SDL_RaiseWindow(window_);
  SDL_SetWindowInputFocus(window_);
}

void SdlBackend::showCursor(bool shown) {
  if (!displayLost_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

Result<std::string> SdlBackend::executablePath() {
  if (!exePath_) exePath_ = ReadExecutablePath();
  return *exePath_;
}

void SdlBackend::drawText(Bitmap& target, Rect box, Rect clip, const Font& font, std::string_view text,
                          Alignment align, Layout layout) {
  text_.drawText(target, box, clip, font, text, align, layout);
}

Point SdlBackend::textExtent(const Font& font, std::string_view text) { return text_.textExtent(font, text); }

}  // namespace tk
