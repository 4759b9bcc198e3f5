// PixmapUpload: a frame's pixels (or a band of its rows) in a window's 32-bit
// format, and their way into a pixmap of the X server.
//
// Where the server offers MIT-SHM and can attach a segment of this process
// (not a display on another machine, nor one reached over TCP), the pixels
// live in that shared segment and a put is one copy inside the server. Else
// they live in the program's memory and go over the socket in as few
// PutImage requests as the server takes: at 1920x1080 that is 8 MB through
// the socket for a whole frame, some 20 ms on Xvfb.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "toolkit/types.h"

namespace tk {

class PixmapUpload {
 public:
  enum class Way { Shared, Socket };

  // width x height pixels of 4 bytes; c must outlive the upload.
  PixmapUpload(xcb_connection_t* c, int width, int height);
  ~PixmapUpload();
  PixmapUpload(const PixmapUpload&) = delete;
  PixmapUpload& operator=(const PixmapUpload&) = delete;

  Way way() const { return shared_ ? Way::Shared : Way::Socket; }
  uint8_t* pixels() { return pixels_; }
  int pitch() const { return width_ * 4; }

  // Returns once the server has read what the last put handed it, so the
  // pixels may be written again (at once for the socket: the bytes were copied
  // into the request).
  void awaitRead();
  // Puts area of the pixels into pixmap (of the given depth, 32 bits a
  // pixel), top rows lower: the pixels may hold a band whose row 0 is the
  // pixmap's row top. The server reads a shared image only when it comes to
  // the request: call awaitRead before writing the pixels again.
  void put(xcb_pixmap_t pixmap, xcb_gcontext_t gc, uint8_t depth, Rect area, int top = 0);

 private:
  bool attachShared();

  xcb_connection_t* c_;
  int width_, height_;
  uint8_t* pixels_ = nullptr;
  std::vector<uint8_t> own_;     // the pixels where nothing is shared
  std::vector<uint8_t> packed_;  // part rows, packed for one request
  bool shared_ = false;
  uint32_t segment_ = 0;   // the server's name of the shared segment
  void* attached_ = nullptr;
  bool readPending_ = false;
  xcb_get_input_focus_cookie_t read_{};
};

}  // namespace tk
