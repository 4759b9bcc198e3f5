#include "toolkit/sdl/sdl_present.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "toolkit/sdl/sdl_surface.h"
#include "toolkit/sdl/x11_image.h"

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

// Where SDL can give the window no surface (a 30-bit screen: SDL 2.26 knows
// no format for its visual), the frame goes to the window as an X image in the
// visual's own pixel format, 10 bits a channel there.
class XImagePresenter : public Presenter {
 public:
  // Empty (ok() false) unless the window is an X window of a visual with
  // channel masks.
  XImagePresenter(SDL_Window* w, int width, int height) : width_(width), height_(height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display_ = info.info.x11.display;
    window_ = info.info.x11.window;
    XWindowAttributes attributes{};
    // Xvfb's 30-bit visual is DirectColor; SDL gives such a window a colormap
    // of straight ramps, so its pixels read as true colour.
    if (!XGetWindowAttributes(display_, window_, &attributes) || !attributes.visual ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
      return;
    image_ = std::make_unique<X11Image>(display_, attributes.visual, attributes.depth, width, height);
    XImage* image = image_->ok() ? image_->image() : nullptr;
    if (!image || (image->bits_per_pixel != 16 && image->bits_per_pixel != 24 && image->bits_per_pixel != 32)) {
      image_.reset();
      return;
    }
    layout_ = PixelLayout{image->bits_per_pixel / 8, static_cast<uint32_t>(attributes.visual->red_mask),
                          static_cast<uint32_t>(attributes.visual->green_mask),
                          static_cast<uint32_t>(attributes.visual->blue_mask), 0, image->byte_order == MSBFirst};
    gc_ = XCreateGC(display_, window_, 0, nullptr);
  }
  ~XImagePresenter() override {
    if (gc_) XFreeGC(display_, gc_);
  }
  bool ok() const { return image_ && gc_; }

  void present(const Bitmap& frame, Rect area) override {
    Rect r = CopyToPixels(frame, area, image_->pixels(), image_->image()->bytes_per_line, width_, height_, layout_);
    if (r.empty()) return;
    // Returns once the X server has taken the image, as the surface path does.
    image_->put(window_, gc_, r);
  }
  void refresh() override { image_->put(window_, gc_, Rect{0, 0, width_, height_}); }
  const char* name() const override { return image_->shared() ? "X shared image" : "X image"; }

 private:
  int width_, height_;
  Display* display_ = nullptr;
  Window window_ = 0;
  GC gc_ = nullptr;
  std::unique_ptr<X11Image> image_;
  PixelLayout layout_;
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
  if (SDL_GetWindowSurface(window)) return std::make_unique<SurfacePresenter>(window);
  error = std::string("das Fenster hat keine Zeichenfläche (SDL: ") + SDL_GetError() + ")";
  auto image = std::make_unique<XImagePresenter>(window, width, height);
  if (image->ok()) {
    error.clear();
    return image;
  }
  return nullptr;
}

}  // namespace tk
