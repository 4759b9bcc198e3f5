#include "toolkit/sdl/sdl_present.h"

#include "toolkit/sdl/sdl_surface.h"

namespace tk {

namespace {

class SurfacePresenter : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* w) : window_(w) {}
  void present(const Bitmap& frame, Rect area) override {
    // The surface is asked for each time: SDL makes a new one after a resize.
    Rect r = CopyToSurface(frame, area, SDL_GetWindowSurface(window_));
    if (r.empty()) return;
    SDL_Rect rect{r.Left, r.Top, r.Width(), r.Height()};
    // Returns after the image has gone to the X server and it has taken it.
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  }
  void refresh() override { SDL_UpdateWindowSurface(window_); }
  const char* name() const override { return "window surface"; }

 private:
  SDL_Window* window_;
};

class VsyncPresenter : public Presenter {
 public:
  struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  struct TextureFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };

  // Empty (renderer_ null) unless the driver grants an accelerated renderer
  // that waits for the vertical blank.
  VsyncPresenter(SDL_Window* w, int width, int height) : width_(width), height_(height) {
    renderer_.reset(SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) return;
    SDL_RendererInfo info{};
    bool vsync = SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
                 (info.flags & SDL_RENDERER_ACCELERATED);
    // The frame's own layout: blue, green, red bytes, rows top first.
    if (vsync)
      texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING, width,
                                       height));
    if (!texture_) renderer_.reset();
  }
  bool ok() const { return renderer_ != nullptr; }

  void present(const Bitmap& frame, Rect area) override {
    Rect r = area.intersect(Rect{0, 0, frame.Width(), frame.Height()}).intersect(Rect{0, 0, width_, height_});
    if (r.empty()) return;
    SDL_Rect rect{r.Left, r.Top, r.Width(), r.Height()};
    SDL_UpdateTexture(texture_.get(), &rect, frame.scanLine(r.Top) + 3 * r.Left, frame.stride());
    refresh();
  }
  void refresh() override {
    // The texture keeps the whole picture, so every frame shows all of it.
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
  }
  const char* name() const override { return "vsync renderer"; }

 private:
  int width_, height_;
  std::unique_ptr<SDL_Renderer, RendererFree> renderer_;
  std::unique_ptr<SDL_Texture, TextureFree> texture_;
};

}  // namespace

std::unique_ptr<Presenter> MakePresenter(SDL_Window* window, int width, int height, int refreshRate,
                                         PresentPath path, std::string& error) {
  bool wantVsync = path == PresentPath::VsyncRenderer || (path == PresentPath::Automatic && refreshRate > 0);
  if (wantVsync) {
    auto vsync = std::make_unique<VsyncPresenter>(window, width, height);
    if (vsync->ok()) return vsync;
    // No vertical sync to be had after all: the surface is the fast way.
  }
  if (!SDL_GetWindowSurface(window)) {
    error = std::string("the window has no surface (SDL: ") + SDL_GetError() + ")";
    return nullptr;
  }
  return std::make_unique<SurfacePresenter>(window);
}

}  // namespace tk
