#include "toolkit/sdl/x11_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace tk {

namespace {

// XShmAttach fails asynchronously (BadAccess where the server cannot reach
// the segment, a display on another machine): the error is caught here
// instead of ending in the connection's default handler.
bool attachFailed = false;
int CatchAttachError(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

}  // namespace

X11Image::X11Image(Display* display, Visual* visual, int depth, int width, int height) : display_(display) {
  if (makeShared(visual, depth, width, height)) return;
  image_ = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                        static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!image_) return;
  plain_.assign(static_cast<size_t>(image_->bytes_per_line) * height, 0);
  image_->data = reinterpret_cast<char*>(plain_.data());
}

bool X11Image::makeShared(Visual* visual, int depth, int width, int height) {
  if (!XShmQueryExtension(display_)) return false;
  XImage* image = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return false;
  segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void* at = shmat(segment_.shmid, nullptr, 0);
  // Marked for removal at once: the segment goes when both sides detach,
  // also when the program ends without its destructors.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (at == reinterpret_cast<void*>(-1)) {
    XDestroyImage(image);
    return false;
  }
  segment_.shmaddr = image->data = static_cast<char*>(at);
  segment_.readOnly = False;
  XSync(display_, False);
  attachFailed = false;
  XErrorHandler previous = XSetErrorHandler(&CatchAttachError);
  bool attached = XShmAttach(display_, &segment_) != 0;
  XSync(display_, False);
  XSetErrorHandler(previous);
  if (!attached || attachFailed) {
    shmdt(at);
    image->data = nullptr;
    XDestroyImage(image);
    return false;
  }
  image_ = image;
  attached_ = true;
  return true;
}

X11Image::~X11Image() {
  if (!image_) return;
  if (attached_) {
    XShmDetach(display_, &segment_);
    XSync(display_, False);
    shmdt(segment_.shmaddr);
  }
  // The pixels are not Xlib's to free.
  image_->data = nullptr;
  XDestroyImage(image_);
}

void X11Image::put(Drawable drawable, GC gc, Rect area) {
  auto w = static_cast<unsigned>(area.Width()), h = static_cast<unsigned>(area.Height());
  if (attached_)
    XShmPutImage(display_, drawable, gc, image_, area.Left, area.Top, area.Left, area.Top, w, h, False);
  else
    XPutImage(display_, drawable, gc, image_, area.Left, area.Top, area.Left, area.Top, w, h);
  // The server has read a shared image once it has answered.
  XSync(display_, False);
}

}  // namespace tk
