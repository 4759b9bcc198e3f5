// An X image of a window's visual for putting pixels the program converted
// itself: in memory the X server shares (MIT-SHM) where it offers that to
// this connection, so a put is one copy in the server instead of the pixels
// going through the socket; a plain image and XPutImage where it does not
// (a remote display, no extension, no shared memory to be had).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <vector>

#include "toolkit/types.h"

namespace tk {

class X11Image {
 public:
  // ok() is false when no image of that visual and size can be made.
  X11Image(Display* display, Visual* visual, int depth, int width, int height);
  ~X11Image();
  X11Image(const X11Image&) = delete;
  X11Image& operator=(const X11Image&) = delete;

  bool ok() const { return image_ != nullptr; }
  bool shared() const { return attached_; }
  XImage* image() const { return image_; }
  uint8_t* pixels() const { return reinterpret_cast<uint8_t*>(image_->data); }

  // Puts area of the image at the same place of drawable and returns once
  // the server has taken the pixels (so they may be written again).
  void put(Drawable drawable, GC gc, Rect area);

 private:
  bool makeShared(Visual* visual, int depth, int width, int height);

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
  std::vector<uint8_t> plain_;  // the pixels of a plain image
};

}  // namespace tk
