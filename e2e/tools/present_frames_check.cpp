// Presents a run of frames of different areas through the SDL backend's
// presenter (X Present where the server has it) and reads the screen back
// after each: every pixel must show the frames composed in order, black where
// none drew yet. Frames go both ways in turn, whole pictures (present) and
// bands (takeBand, presentTaken), and the two pixmaps take turns, so a frame
// that leaves out what the frame before changed shows as old pixels.
//
//   e2e_present_frames_check      (on a fresh 24-bit screen without a window
//                                  manager; prints the presenter)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "toolkit/bitmap.h"
#include "toolkit/sdl/sdl_backend.h"

namespace {

// Colours that differ between the frames and across each area.
uint32_t Colour(int x, int y, int frame) {
  return static_cast<uint32_t>(((x * 3 + frame * 50) & 0xff) | ((y * 7) & 0xff) << 8 | ((frame * 90 + 17) & 0xff) << 16);
}

bool WaitShown(tk::SdlBackend& backend) {
  uint64_t frame = backend.lastFrame();
  int64_t giveUp = backend.counter() + 2 * backend.counterFrequency();
  while (!backend.frameShown(frame)) {
    if (backend.counter() > giveUp) return false;
    backend.waitInput(std::min(backend.nextFrameReport(), backend.counter() + backend.counterFrequency() / 100));
  }
  return true;
}

// The screen against the expected picture: how many pixels differ.
int Differences(xcb_connection_t* c, xcb_window_t root, const tk::Bitmap& expected, std::string& first) {
  const int w = expected.Width(), h = expected.Height();
  int wrong = 0;
  // In strips: one request may not carry the whole screen.
  for (int top = 0; top < h; top += 64) {
    int rows = std::min(64, h - top);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, static_cast<int16_t>(top), static_cast<uint16_t>(w),
                      static_cast<uint16_t>(rows), 0xffffffff),
        nullptr);
    if (!image) {
      first = "the screen cannot be read";
      return -1;
    }
    const uint8_t* p = xcb_get_image_data(image);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < w; ++x, p += 4) {
        uint32_t got = p[2] | p[1] << 8 | p[0] << 16;  // as the picture keeps it: red lowest
        uint32_t want = expected.pixel(x, top + y);
        if (got != want && wrong++ == 0) {
          char text[96];
          std::snprintf(text, sizeof text, "(%d, %d): %06x, expected %06x", x, top + y, got, want);
          first = text;
        }
      }
    std::free(image);
  }
  return wrong;
}

}  // namespace

int main() {
  tk::Result<std::unique_ptr<tk::SdlBackend>> started = tk::SdlBackend::start();
  if (!started) {
    std::fprintf(stderr, "no SDL: %s\n", started.error().what());
    return 2;
  }
  tk::SdlBackend& backend = *started.value();
  if (tk::Result<void> opened = backend.openWindow("present check"); !opened) {
    std::fprintf(stderr, "no window: %s\n", opened.error().what());
    return 2;
  }
  std::printf("presenter: %s, bands of %d rows\n", backend.presentPath(), backend.bandRows());
  tk::ScreenInfo s = backend.screen();
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 2;
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

  tk::Bitmap frame(s.width, s.height);
  tk::Bitmap expected(s.width, s.height);  // starts black, as the screen before any frame
  const tk::Rect areas[] = {
      {40, 30, 300, 200},                 // the first frame: black around it
      {0, 0, s.width, s.height},          // whole
      {100, 100, 300, 200},               //
      {500, 300, 700, 500},               // elsewhere: the other pixmap lacks the one before
      {200, 150, 600, 400},               // across both
      {s.width - 50, s.height - 3, s.width, s.height},  // the last rows, a part of a band
      {10, 10, 20, 20},
  };
  int failed = 0;
  for (int n = 0; n < static_cast<int>(std::size(areas)); ++n) {
    const tk::Rect& a = areas[n];
    for (int y = a.Top; y < a.Bottom; ++y)
      for (int x = a.Left; x < a.Right; ++x) {
        frame.setPixel(x, y, Colour(x, y, n));
        expected.setPixel(x, y, Colour(x, y, n));
      }
    if (n % 2 == 0) {
      backend.present(frame, a);
    } else {
      // The bands as the application hands them over: the frame's rows a
      // band at a time, each band its own picture.
      int rows = std::max(1, backend.bandRows());
      tk::Bitmap band(s.width, rows);
      for (int top = a.Top; top < a.Bottom; top += rows) {
        tk::Rect part{a.Left, top, a.Right, std::min(a.Bottom, top + rows)};
        band.canvas().CopyRect(part.offset(0, -top), frame, part);
        backend.takeBand(band, top, part);
      }
      backend.presentTaken(a);
    }
    if (!WaitShown(backend)) {
      std::fprintf(stderr, "frame %d: the display does not report it shown\n", n);
      return 1;
    }
    std::string first;
    int wrong = Differences(c, root, expected, first);
    std::printf("frame %d (%s): %d pixels wrong%s%s\n", n, n % 2 == 0 ? "whole" : "bands", wrong,
                wrong ? ", first " : "", first.c_str());
    if (wrong != 0) ++failed;
  }
  xcb_disconnect(c);
  return failed == 0 ? 0 : 1;
}
