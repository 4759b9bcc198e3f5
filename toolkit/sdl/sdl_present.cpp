#include "toolkit/sdl/sdl_present.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "toolkit/sdl/sdl_surface.h"
#include "toolkit/sdl/x11_image.h"
#include "toolkit/sdl/x_present.h"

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

Result<std::unique_ptr<Presenter>> MakePresenter(SDL_Window* window, int width, int height, PresentPath path) {
  std::string untied = "nur das Fenster, ohne Zeit des Bildwechsels";
  if (path == PresentPath::Automatic) {
    Result<std::unique_ptr<Presenter>> present = MakeXPresentPresenter(window, width, height);
    if (present) return std::move(present).value();
    // No Present to be had: the frame goes straight to the window, unsynced.
    untied = std::string("kein X Present: ") + present.error().what();
  }
  std::unique_ptr<Presenter> presenter;
  if (SDL_GetWindowSurface(window)) {
    presenter = std::make_unique<SurfacePresenter>(window);
  } else {
    // SDL's reason, read before the image presenter makes calls of its own.
    Error noSurface(std::string("das Fenster hat keine Zeichenfläche (SDL: ") + SDL_GetError() + ")");
    auto image = std::make_unique<XImagePresenter>(window, width, height);
    if (!image->ok()) return noSurface;
    presenter = std::move(image);
  }
  presenter->setUntied(untied);
  return presenter;
}

}  // namespace tk
