#include "toolkit/sdl/pixmap_upload.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tk {

PixmapUpload::PixmapUpload(xcb_connection_t* c, int width, int height) : c_(c), width_(width), height_(height) {
  if (attachShared()) return;
  own_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  pixels_ = own_.data();
}

bool PixmapUpload::attachShared() {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_shm_id);
  if (!ext || !ext->present) return false;
  int id = shmget(IPC_PRIVATE, static_cast<size_t>(width_) * height_ * 4, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* at = shmat(id, nullptr, 0);
  // Marked for removal at once: the segment goes when both sides have
  // detached, also when the program ends without its destructors.
  shmctl(id, IPC_RMID, nullptr);
  if (at == reinterpret_cast<void*>(-1)) return false;
  // The server refuses a segment it cannot reach or whose owner it cannot
  // tell (a client over TCP): BadAccess, asked for here rather than met by
  // the first put.
  segment_ = xcb_generate_id(c_);
  xcb_generic_error_t* error = xcb_request_check(c_, xcb_shm_attach_checked(c_, segment_, static_cast<uint32_t>(id), 0));
  if (error) {
    std::free(error);
    shmdt(at);
    return false;
  }
  attached_ = at;
  pixels_ = static_cast<uint8_t*>(at);
  shared_ = true;
  return true;
}

PixmapUpload::~PixmapUpload() {
  if (!shared_) return;
  awaitRead();
  if (!xcb_connection_has_error(c_)) {
    xcb_shm_detach(c_, segment_);
    xcb_flush(c_);
  }
  shmdt(attached_);
}

void PixmapUpload::awaitRead() {
  if (!readPending_) return;
  readPending_ = false;
  // Requests are taken in order: the answer to the one sent after the put
  // means the put is done. A broken connection answers at once (nothing).
  std::free(xcb_get_input_focus_reply(c_, read_, nullptr));
}

void PixmapUpload::put(xcb_pixmap_t pixmap, xcb_gcontext_t gc, uint8_t depth, Rect area, int top) {
  area = area.intersect(Rect{0, 0, width_, height_});
  if (area.empty()) return;
  if (shared_) {
    xcb_shm_put_image(c_, pixmap, gc, static_cast<uint16_t>(width_), static_cast<uint16_t>(height_),
                      static_cast<uint16_t>(area.Left), static_cast<uint16_t>(area.Top),
                      static_cast<uint16_t>(area.Width()), static_cast<uint16_t>(area.Height()),
                      static_cast<int16_t>(area.Left), static_cast<int16_t>(area.Top + top), depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    // The answer to this one covers an earlier put as well.
    if (readPending_) xcb_discard_reply(c_, read_.sequence);
    read_ = xcb_get_input_focus(c_);
    readPending_ = true;
    return;
  }
  // As many rows a request as the server takes. The pixels outside area
  // need not be the frame's (a band holds only what was converted into it),
  // so only area's columns go: straight from the pixels where area spans
  // whole rows, else packed row after row.
  const int w = area.Width();
  const uint64_t maxBytes = static_cast<uint64_t>(xcb_get_maximum_request_length(c_)) * 4;
  const bool whole = w == width_;
  const uint64_t limit = whole ? maxBytes - 64 : std::min<uint64_t>(maxBytes - 64, 1 << 20);
  const int rowsPerRequest = static_cast<int>(std::max<uint64_t>(1, limit / (static_cast<uint64_t>(w) * 4)));
  for (int y = area.Top; y < area.Bottom; y += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, area.Bottom - y);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    const uint8_t* data = pixels_ + static_cast<size_t>(y) * pitch() + static_cast<size_t>(area.Left) * 4;
    if (!whole) {
      packed_.resize(rowBytes * rows);
      for (int k = 0; k < rows; ++k)
        std::memcpy(packed_.data() + rowBytes * k, data + static_cast<size_t>(k) * pitch(), rowBytes);
      data = packed_.data();
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(w), static_cast<uint16_t>(rows),
                  static_cast<int16_t>(area.Left), static_cast<int16_t>(y + top), 0, depth,
                  static_cast<uint32_t>(rowBytes * rows), data);
  }
}

}  // namespace tk
